#include "engine/assets/validate.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate_wiring.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/type.h"

namespace engine {

int ValidateContent(const std::filesystem::path& dir, std::ostream& out, const TypeRegistration& registerTypes) {
  reflect::Registry& registry = reflect::Registry::Get();
  reflect::RegisterSceneTypes(registry);
  if (registerTypes) registerTypes(registry);
  std::string finalizeError;
  std::vector<LoadError> errors;
  if (!registry.Finalize(&finalizeError)) errors.push_back({"(type registry)", "", finalizeError});
  // Keys the format uses for itself cannot also be fields.
  for (const reflect::TypeInfo* t : registry.All()) {
    for (const auto& f : t->fields) {
      bool reserved = f.name == "type" || (t->category == reflect::Category::Component && (f.name == "id" || f.name == "enabled"));
      if (reserved)
        errors.push_back({"(type registry)", "",
                          "'" + t->name + "' registers a field named '" + f.name + "', a key the content format reserves"});
    }
  }

  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    out << dir.string() << ": not a folder\n";
    return 1;
  }
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const auto& p = it->path();
    if (p.extension() != ".json") continue;
    files.push_back(std::filesystem::relative(p, dir).generic_string());
  }
  std::sort(files.begin(), files.end());

  AssetDatabase db(dir);
  for (const std::string& f : files) db.LoadFile(f, &errors);
  RunContentChecks(dir, files, db, errors);

  // A file with errors is tried again by every file that refers to it: report each error once.
  std::unordered_set<std::string> seen;
  int count = 0;
  for (const LoadError& e : errors) {
    std::string line = e.ToString();
    if (!seen.insert(line).second) continue;
    out << line << '\n';
    ++count;
  }
  out << files.size() << " content file(s) checked, " << count << " error(s)\n";
  return count;
}

}  // namespace engine
