#pragma once
// Checks over the whole content folder that no single file can make: what refers to
// what. `railstrike --validate` indexes every reference written in the content (field
// values naming an asset, and the targets of inspector-bound calls), then runs each
// check added here; the game adds its own (data-bank keys nobody writes, named state
// events of states that do not exist).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Asset;
class AssetDatabase;
struct LoadError;

// One asset named in content.
struct ContentReference {
  std::string file;       // content-relative path of the file it is written in
  std::string pointer;    // JSON pointer of the value naming the asset
  std::string ownerType;  // registered type of the nearest object holding it ("" at the top)
  std::string field;      // the field it is the value of (a list's field for its items)
  Asset* target = nullptr;
  std::string method;  // for the target of an inspector-bound call: the method called; else ""
};

struct ContentIndex {
  std::vector<ContentReference> references;
  const AssetDatabase* db = nullptr;
};

using ContentCheck = std::function<void(const ContentIndex& index, std::vector<LoadError>& errors)>;

// Adds a check for --validate; one added again under the same name replaces the first.
void AddContentCheck(const std::string& name, ContentCheck check);

// Indexes `files` (content-relative, already loaded into `db`; those with an error in
// `errors` are left out) and runs every check added, appending what they find.
void RunContentChecks(const std::filesystem::path& dir, const std::vector<std::string>& files, const AssetDatabase& db,
                      std::vector<LoadError>& errors);

// The index alone (tests use it).
ContentIndex IndexContent(const std::filesystem::path& dir, const std::vector<std::string>& files,
                          const AssetDatabase& db, const std::vector<LoadError>& errors);

}  // namespace engine
