#pragma once
// Internal to engine/assets: one load transaction. Files are read in two phases:
// phase one parses a file and creates its objects (so references to them can be
// taken before their fields are read, which lets assets refer to each other in
// cycles); phase two reads fields, applies instance overrides and resolves
// inspector-bound events. A transaction that added an error removes every file
// it created, so a failed load leaves nothing behind.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/internal.h"

namespace engine {
class Template;
}

namespace engine::assets_detail {

struct Ctx;

// Limits of one load (docs/content-format.md, "Limits").
inline constexpr size_t kMaxFileChain = 32;           // files required inside each other
inline constexpr size_t kMaxObjectsPerLoad = 200000;  // nodes and components built, instances included

class Loader {
 public:
  Loader(AssetDatabase& db, std::vector<LoadError>& errors);
  ~Loader();

  // Phase one of a file (and of nothing else yet); null if it cannot be had.
  // `from` is where the reference was read (null for a top-level load).
  FileEntry* Require(std::string_view path, Ctx* from);
  // Runs phase two of every file created so far, then commits or rolls back.
  // True when no error was added.
  bool Finish();

  // Reads the fields of an existing object from JSON text (tools, tests, reload).
  void ReadInto(Object& object, std::string_view text, std::string_view label);
  void ReadRecordInto(const reflect::TypeInfo& type, void* record, std::string_view text, std::string_view label);

  AssetDatabase& Db() { return db_; }
  void AddError(std::string file, std::string pointer, std::string message);
  void AddError(Ctx& ctx, std::string message);

  // Phase two of one file now (a nested template instance needs it complete).
  bool EnsureComplete(FileEntry& entry, Ctx* from);

  // Counts `n` more nodes and components against the load's budget; false (with one
  // error for the whole load) once it is spent, and the caller builds no more.
  bool CountObjects(Ctx& c, size_t n);

 private:
  friend struct Reader;
  void Build(FileEntry& entry);
  void Complete(FileEntry& entry);

  AssetDatabase& db_;
  std::vector<LoadError>& errors_;
  size_t errorsAtStart_;
  std::vector<FileEntry*> created_;
  std::deque<FileEntry*> pending_;
  std::vector<FileEntry*> stack_;  // files in phase one or two, for cycle reports
  size_t objects_ = 0;
  bool overBudget_ = false;
  // Objects whose type (or a base) has a content check, run once the whole load is read.
  struct PendingCheck {
    std::string file, pointer;
    const Object* object;
    const reflect::TypeInfo* type;
  };
  std::vector<PendingCheck> checks_;
  void RunChecks();
};

}  // namespace engine::assets_detail
