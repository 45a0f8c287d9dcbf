#pragma once
// Writing registered objects and scenes back to JSON, in the format the loader
// reads (docs/content-format.md), so a written file loads back to the same values.

#include <string>
#include <vector>

namespace engine {

class AssetDatabase;
class Asset;
class Node;
class Object;
class Scene;
class Template;
namespace reflect {
struct TypeInfo;
}

struct WriteOptions {
  // Lets references to objects inside loaded templates be written as
  // "dir/file.template.json@id"; without it they are written as null.
  const AssetDatabase* db = nullptr;
  int indent = 2;  // -1: one line
};

// An asset or a component as {"type": ..., fields} (a component also gets
// "enabled" when false). An asset written this way is a file of one asset.
// References to nodes and components outside templates are written as null.
std::string WriteObject(const Object& object, const WriteOptions& options = {});
// A record's fields as an object; {"type": ...} is added for polymorphic records.
std::string WriteRecord(const reflect::TypeInfo& type, const void* record, const WriteOptions& options = {});
// A file of named sub-assets {"assets": {name: {...}}}.
std::string WriteAssetFile(const std::vector<const Asset*>& assets, const WriteOptions& options = {});
// A scene or template file {"nodes": [...]} of these subtrees. References
// between the written nodes and components become local ids ("@n1", "@c2");
// nested template instances are written expanded.
std::string WriteNodes(const std::vector<const Node*>& roots, const WriteOptions& options = {});
std::string WriteScene(const Scene& scene, const WriteOptions& options = {});

}  // namespace engine
