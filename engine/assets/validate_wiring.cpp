/*
 * Builds an index of the assets named in content and runs the registered checks over it. Each file
 * without a reported error is parsed again and walked recursively, and a string counts as a
 * reference only if the database finds an asset for it. The files must therefore already be loaded
 * into the database.
 */
#include "engine/assets/validate_wiring.h"

#include <nlohmann/json.hpp>

#include <unordered_set>
#include <utility>

#include "engine/assets/asset_database.h"
#include "engine/assets/json_arena.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A function-local static is built on first use, so checks can be added even from static
// initialisers in other source files.
std::vector<std::pair<std::string, ContentCheck>>& Checks() {
  static std::vector<std::pair<std::string, ContentCheck>> checks;
  return checks;
}

struct Walker {
  const AssetDatabase& db;
  const std::string& file;
  std::vector<ContentReference>& out;

  // The asset a text names, or null: "dir/file.json#name", "dir/file.json", or "#name" in this file.
  Asset* Resolve(const std::string& text) const {
    if (text.empty() || text[0] == '@') return nullptr;
    // In "a/b.json" the text "#gun" is looked up as "a/b.json#gun".
    if (text[0] == '#') return db.Find(file + text);
    if (text.find(".json") == std::string::npos) return nullptr;
    return db.Find(text);
  }

  // Carries the nearest type and field name down the tree. In {"type": "T", "clips": ["a.json"]}
  // the item gets pointer "/clips/0", owner type "T" and field "clips", because array items keep
  // their list's field.
  void Walk(const json& v, const std::string& pointer, const std::string& ownerType, const std::string& field) {
    if (v.is_object()) {
      std::string type = ownerType;
      if (auto t = v.find("type"); t != v.end() && t->is_string()) type = t->get<std::string>();
      // An inspector-bound call: {"target": ..., "method": ...}.
      auto target = v.find("target");
      auto method = v.find("method");
      if (target != v.end() && method != v.end() && target->is_string() && method->is_string()) {
        // Recorded under the field that holds the call, not under "target": {"onHit": [{"target":
        // "a.json", "method": "Go"}]} gives field "onHit", pointer "/onHit/0/target" and method
        // "Go".
        if (Asset* a = Resolve(target->get<std::string>()))
          out.push_back({file, pointer + "/target", ownerType, field, a, method->get<std::string>()});
      }
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "type") continue;
        // Walking the target of a call as a plain value would add a second entry for it, without
        // the method.
        if (it.key() == "target" && method != v.end()) continue;
        std::string inner = pointer + "/";
        assets_detail::AppendPointerToken(inner, it.key());
        Walk(it.value(), inner, type, it.key());
      }
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) Walk(v[i], pointer + "/" + std::to_string(i), ownerType, field);
    } else if (v.is_string()) {
      if (Asset* a = Resolve(v.get<std::string>())) out.push_back({file, pointer, ownerType, field, a, ""});
    }
  }
};

}  // namespace

void AddContentCheck(const std::string& name, ContentCheck check) {
  for (auto& [n, c] : Checks())
    if (n == name) {
      // Replaced in place, so the check keeps its position in the run order.
      c = std::move(check);
      return;
    }
  Checks().emplace_back(name, std::move(check));
}

ContentIndex IndexContent(const std::filesystem::path& dir, const std::vector<std::string>& files,
                          const AssetDatabase& db, const std::vector<LoadError>& errors) {
  ContentIndex index;
  index.db = &db;
  // Only files that loaded without an error are read again: the loader has judged the others
  // (and refused what is hostile), and their references would only repeat its errors.
  std::unordered_set<std::string> failed;
  for (const LoadError& e : errors) failed.insert(e.file);
  for (const std::string& f : files) {
    if (failed.count(f)) continue;
    std::string text, reason;
    if (!AssetDatabase::ReadContentFile(dir, f, text, reason)) continue;  // the loader has reported why
    json doc;
    try {
      doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception&) {
      continue;  // the loader has reported why
    }
    Walker{db, f, index.references}.Walk(doc, "", "", "");
  }
  return index;
}

void RunContentChecks(const std::filesystem::path& dir, const std::vector<std::string>& files, const AssetDatabase& db,
                      std::vector<LoadError>& errors) {
  // With no checks added, the files are not read a second time.
  if (Checks().empty()) return;
  const ContentIndex index = IndexContent(dir, files, db, errors);
  // Checks run in the order they were first added and share the error list, but the index is
  // already built, so errors they append do not change it.
  for (auto& [name, check] : Checks()) check(index, errors);
}

}  // namespace engine
