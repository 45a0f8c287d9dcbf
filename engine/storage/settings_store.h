#pragma once
// Settings kept between runs: typed values by string key in a SQLite file.
// Each write is its own committed transaction, so it is on disk once the call
// returns; there is nothing to lose if the game is killed. Safe to call from any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/engine.h"

namespace engine {

class SettingsStore : public EngineService {
 public:
  // Opens or creates the store at `file`, creating folders as needed. A 0-byte file
  // is a new store. A file that cannot be used (not a database, damaged, someone
  // else's schema) is logged as an error, renamed to `<file>.corrupt-N` (never
  // overwritten) and replaced by a fresh store. A good file that cannot be written
  // (read-only, or in a read-only folder) is read: its progress is played with, a
  // warning says nothing new is saved, and writes return false. If no file can be
  // created at all, the store lives in memory for this run.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
  // Same as Open; public so that Engine::AddService<SettingsStore>(file) works.
  explicit SettingsStore(const std::filesystem::path& file);
  // A store that lives in memory only, for tests and tools.
  SettingsStore();
  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Writes return false (after logging) if the value could not be stored.
  // A key holds one value of one type; setting it again replaces both.
  bool SetInt(std::string_view key, int64_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  // A missing key gives the default; so does one that holds another type: that value
  // is set aside under "<key>.quarantined-N" (the first free N) with a warning, so
  // the default written after it never loses it. A read-only store only warns.
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Sets the value of `key` aside as above, for a value of the right type that the
  // caller cannot use (out of its range); `why` completes "settings: 'key' ...".
  // Returns the new key, or "" when there was nothing to move or it could not be moved.
  std::string SetAside(std::string_view key, std::string_view why);

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Writes are already durable; this folds the write-ahead log into the main file
  // so the file alone holds everything (call it when the game is paused or quits).
  bool Save();

  // False when the store fell back to memory; `File()` is then empty.
  bool IsPersistent() const;
  // True when the file is read but cannot be written (see Open).
  bool IsReadOnly() const;
  const std::filesystem::path& File() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
