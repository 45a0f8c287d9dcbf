#include "engine/assets/validate.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/named_pointer.h"
#include "engine/assets/validate_wiring.h"
#include "engine/core/log.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/type.h"

namespace engine {
namespace {

// Content-relative paths of every *.json entry under `dir`, sorted. Links and
// folders with such a name are listed too, so the loader says what is wrong with
// them instead of the check passing over them. Links are not followed here.
std::vector<std::string> ContentFilesUnder(const std::filesystem::path& dir, std::vector<LoadError>& errors) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".json") continue;
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    if (sec) continue;
    if (fs::is_directory(st) || fs::is_regular_file(st) || fs::is_symlink(st))
      files.push_back(p.lexically_relative(dir).generic_string());
  }
  if (ec) errors.push_back({"(content folder)", "", "cannot list every file: " + ec.message()});
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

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
      bool reserved =
          f.name == "type" || (t->category == reflect::Category::Component && (f.name == "id" || f.name == "enabled"));
      if (reserved)
        errors.push_back(
            {"(type registry)", "",
             "'" + t->name + "' registers a field named '" + f.name + "', a key the content format reserves"});
    }
  }

  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    out << dir.string() << ": not a folder\n";
    return 1;
  }
  std::vector<std::string> files = ContentFilesUnder(dir, errors);

  // What an asset logs as it enables (a clip with keys out of order, a layer table
  // past 32 layers) is the run's complaint about content: each is an error of the
  // file being loaded. The log is kept quiet meanwhile, so every line this check
  // prints is one it counts.
  const log::Level level = log::GetLevel();
  log::SetLevel(log::Level::Off);
  AssetDatabase db(dir);
  for (const std::string& f : files) {
    log::Capture logged;
    size_t before = errors.size();
    // A type's OnEnable runs as its file loads; whatever it throws is that file's error, not the end of the check.
    try {
      db.LoadFile(f, &errors);
    } catch (const std::exception& ex) {
      errors.push_back({f, "", std::string("unexpected failure while loading: ") + ex.what()});
    } catch (...) { errors.push_back({f, "", "unexpected failure while loading"}); }
    std::unordered_set<std::string> reported;
    for (size_t i = before; i < errors.size(); ++i) reported.insert(errors[i].ToString());
    for (const log::Entry& e : logged.Entries())
      if (e.level >= log::Level::Warn && !reported.count(e.message)) {
        bool named = e.message.starts_with(f + ":") || e.message.starts_with(f + "#");  // already says which file
        errors.push_back({named ? "" : f, "", e.message});
      }
  }
  log::SetLevel(level);

  // What the assets found wrong as they enabled (files they name, cycles).
  for (Asset* a : db.Assets())
    if (!a->ContentProblem().empty()) errors.push_back({"", "", a->ContentProblem()});

  // Across files: what refers to what (checks the game adds), over the files that loaded cleanly.
  try {
    RunContentChecks(dir, files, db, errors);
  } catch (const std::exception& ex) {
    errors.push_back({"", "", std::string("content checks: unexpected failure: ") + ex.what()});
  }

  // A file with errors is tried again by every file that refers to it: report each error once.
  std::unordered_set<std::string> seen;
  int count = 0;
  PointerNamer namer(dir);
  for (LoadError e : errors) {
    if (!e.file.empty()) e.pointer = namer.Name(e.file, e.pointer);
    std::string line = e.file.empty() ? e.message : e.ToString();
    if (!seen.insert(line).second) continue;
    out << line << '\n';
    ++count;
  }
  out << files.size() << " content file(s) checked, " << count << " error(s)\n";
  return count;
}

}  // namespace engine
