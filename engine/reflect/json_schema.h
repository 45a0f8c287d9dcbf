#pragma once
// JSON Schemas of the content files, made from the registry, so an editor completes
// type and field names and checks values as the author types: one for asset files
// (data/, materials/, animation/), one for scene files and one for template files, all
// three pointing into one file of the registered types' definitions.
// `railstrike --schema DIR` writes them; docs/schema/ holds the shipped ones.

#include <string>
#include <vector>

namespace engine::reflect {

class Registry;

struct SchemaFile {
  std::string name;  // "asset.schema.json"
  std::string text;  // the schema, indented, ending in a newline
};

// The three schemas (asset, scene, template), from the registry as it stands.
std::vector<SchemaFile> ContentSchemas(const Registry& registry);

}  // namespace engine::reflect
