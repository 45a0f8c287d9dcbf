#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's database is not mistaken for settings.
constexpr int32_t kApplicationId = 0x52535354;  // "RSST"
constexpr int kSchemaVersion = 1;

enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

// `value` has no declared type on purpose: each value keeps the storage class it was written with.
std::string CreateSchemaSql() {
  return fmt::format(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE settings("
      "  key TEXT PRIMARY KEY NOT NULL,"
      "  kind INTEGER NOT NULL CHECK (kind IN (1, 2, 3)),"
      "  value"
      ") WITHOUT ROWID;"
      "PRAGMA application_id = {};"
      "PRAGMA user_version = {};"
      "COMMIT;",
      kApplicationId, kSchemaVersion);
}

// SQLite keeps these siblings next to a database; they belong to it and move with it.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Resets a kept statement on every way out, so no read transaction stays open.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Path(const fs::path& p) { return p.string(); }

struct Connection {
  Db db;  // first, so it is closed after the statements are finalized
  Statement get, set, has, erase, eraseAll, checkpoint, rename;
  bool inMemory = false;
  bool readOnly = false;  // a file we may read but not write: writes are refused
};

struct Attempt {
  Connection conn;
  std::string problem;   // empty when the connection is usable
  bool inUse = false;    // another process holds the file; it is not at fault
  bool ioError = false;  // the device failed or is full; the file is not at fault either
};

// Runs a query that yields one integer (the pragmas we read).
std::optional<int64_t> QueryInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
  Statement s(raw);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(s.get(), 0);
}

std::string Text(sqlite3_stmt* s, int column) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Checks the file read-only before anything writes to it, so a file we reject
// is moved aside exactly as we found it. Returns the problem, or empty.
std::string Validate(sqlite3* db, bool& fresh) {
  fresh = false;
  // The first read of page one is where a file that is not a database shows.
  auto appId = QueryInt(db, "PRAGMA application_id");
  if (!appId) return fmt::format("cannot read it: {}", sqlite3_errmsg(db));

  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &raw, nullptr) != SQLITE_OK)
    return fmt::format("integrity check failed: {}", sqlite3_errmsg(db));
  Statement check(raw);
  int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return fmt::format("integrity check failed: {}", sqlite3_errmsg(db));
  if (std::string result = Text(check.get(), 0); result != "ok") {
    std::replace(result.begin(), result.end(), '\n', ' ');  // keep the log entry on one line
    return fmt::format("integrity check failed: {}", result);
  }
  check.reset();

  auto version = QueryInt(db, "PRAGMA user_version");
  if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &raw, nullptr) != SQLITE_OK)
    return fmt::format("cannot read its schema: {}", sqlite3_errmsg(db));
  Statement objects(raw);
  std::vector<std::string> found;
  while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW)
    found.push_back(Text(objects.get(), 0) + " " + Text(objects.get(), 1));
  if (rc != SQLITE_DONE || !version) return fmt::format("cannot read its schema: {}", sqlite3_errmsg(db));

  if (found.empty() && *appId == 0 && *version == 0) {
    fresh = true;  // a new or empty file
    return {};
  }
  if (*appId != kApplicationId) return fmt::format("wrong schema: not a settings file (application id {:#x})", *appId);
  // A file from a newer build is refused too: this build cannot know what it may change in it.
  if (*version != kSchemaVersion)
    return fmt::format("wrong schema: version {}, this build reads {}", *version, kSchemaVersion);
  if (found != std::vector<std::string>{"table settings"}) return "wrong schema: unexpected tables or indexes";

  if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &raw, nullptr) != SQLITE_OK)
    return fmt::format("cannot read its schema: {}", sqlite3_errmsg(db));
  Statement columns(raw);
  std::string layout;
  while (sqlite3_step(columns.get()) == SQLITE_ROW)
    layout += Text(columns.get(), 0) + (sqlite3_column_int(columns.get(), 1) ? "* " : " ");
  if (layout != "key* kind value ") return fmt::format("wrong schema: settings columns are '{}'", layout);
  return {};
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  // Persistent: these live as long as the store and are reused for every call.
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) return nullptr;
  return Statement(raw);
}

enum class Access { ReadWrite, ReadOnly, Immutable };

std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (char ch : file.string()) {
    if (ch == '%' || ch == '?' || ch == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(ch));
    else uri += ch;
  }
  return uri + "?immutable=1";
}

// `file` empty means memory. ReadOnly opens an existing store to read it only;
// Immutable does too where SQLite cannot even make its shared-memory file beside it.
Attempt Connect(const fs::path& file, Access access = Access::ReadWrite) {
  Attempt a;
  const bool memory = file.empty();
  const bool readOnly = access != Access::ReadWrite;
  sqlite3* raw = nullptr;
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access == Access::Immutable) flags |= SQLITE_OPEN_URI;
  std::string name = memory ? ":memory:" : access == Access::Immutable ? ImmutableUri(file) : file.string();
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  a.conn.db.reset(raw);
  auto fail = [&](std::string problem) {
    int code = sqlite3_errcode(a.conn.db.get()) & 0xff;
    a.inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    a.ioError = code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_NOMEM;
    a.problem = std::move(problem);
    a.conn = {};
    return std::move(a);
  };
  if (!raw) {
    a.problem = "out of memory";
    return a;
  }
  if (rc != SQLITE_OK) return fail(fmt::format("cannot open it: {}", sqlite3_errmsg(raw)));
  sqlite3* db = raw;
  sqlite3_busy_timeout(db, 2000);
  // Closing a connection to a file we reject must not fold its log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = true;
  if (!memory && readOnly) {
    if (std::string problem = Validate(db, fresh); !problem.empty()) return fail(std::move(problem));
    if (fresh) return fail("it holds no settings yet and cannot be written");
  } else if (!memory) {
    if (sqlite3_db_readonly(db, "main") == 1) return fail("it is read-only");
    if (std::string problem = Validate(db, fresh); !problem.empty()) return fail(std::move(problem));
    // WAL with synchronous FULL: each commit appends to the log and syncs it once,
    // so a returned write survives a kill and even power loss, at one sync per write.
    auto mode = [&] {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &s, nullptr) != SQLITE_OK) return std::string();
      Statement st(s);
      return sqlite3_step(s) == SQLITE_ROW ? Text(s, 0) : std::string();
    }();
    if (mode != "wal") return fail(fmt::format("cannot switch it to WAL mode: {}", sqlite3_errmsg(db)));
    if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(fmt::format("cannot set synchronous mode: {}", sqlite3_errmsg(db)));
  }
  if (fresh && sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string problem = fmt::format("cannot create the table: {}", sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(std::move(problem));
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  Connection& c = a.conn;
  c.inMemory = memory;
  c.readOnly = readOnly;
  c.get = Prepare(db, "SELECT kind, value FROM settings WHERE key = ?1");
  c.set = Prepare(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES (?1, ?2, ?3)");
  c.has = Prepare(db, "SELECT 1 FROM settings WHERE key = ?1");
  c.erase = Prepare(db, "DELETE FROM settings WHERE key = ?1");
  c.eraseAll = Prepare(db, "DELETE FROM settings");
  c.checkpoint = Prepare(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  c.rename = Prepare(db, "UPDATE settings SET key = ?2 WHERE key = ?1");
  if (!c.get || !c.set || !c.has || !c.erase || !c.eraseAll || !c.checkpoint || !c.rename)
    return fail(fmt::format("wrong schema: {}", sqlite3_errmsg(db)));
  return a;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

// Renames `file` and its SQLite siblings to the first free `<file>.corrupt-N`.
// Leaving a stale log behind would let SQLite replay it into the fresh store.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  fs::path aside;
  for (int n = 1;; ++n) {
    if (n > 10000) {
      error = "no free .corrupt-N name";
      return std::nullopt;
    }
    aside = WithSuffix(file, fmt::format(".corrupt-{}", n));
    bool taken = Exists(aside);
    for (const char* suffix : kSiblingSuffixes) taken = taken || Exists(WithSuffix(aside, suffix));
    if (!taken) break;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : kSiblingSuffixes) {
    fs::path sibling = WithSuffix(file, suffix);
    if (!Exists(sibling)) continue;
    fs::rename(sibling, WithSuffix(aside, suffix), ec);
    if (ec) {
      error = fmt::format("moved the file, but not {}: {}", Path(sibling), ec.message());
      return std::nullopt;
    }
  }
  return aside;
}

// Whether we are refused changing `file` or making files beside it (SQLite's log),
// tried for real: permission bits say nothing to root, nor about a read-only mount.
bool Refused(int error) { return error == EACCES || error == EROFS || error == EPERM; }

bool CannotWrite(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Refused(errno);
  ::close(fd);
  fs::path probe = WithSuffix(file, fmt::format(".probe-{}", ::getpid()));
  fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Refused(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

Connection InMemory(const fs::path& file, std::string_view why) {
  log::Error("settings: {} {}; settings are kept in memory and lost when the game quits", Path(file), why);
  return Connect({}).conn;
}

Connection OpenOrRecover(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return InMemory(file, fmt::format("cannot be created: cannot make its folder ({})", ec.message()));

  const bool existed = Exists(file);
  Attempt first = Connect(file);
  if (first.problem.empty()) {
    log::Info("settings: using {}", Path(file));
    return std::move(first.conn);
  }
  if (!existed) return InMemory(file, fmt::format("cannot be created ({})", first.problem));
  if (first.inUse) return InMemory(file, fmt::format("is in use by another process ({})", first.problem));
  // A full device (SQLite cannot even make its shared-memory file) or a failing one says
  // nothing about the file: its progress is read and played with, never moved aside.
  if (first.ioError) {
    Attempt ro = Connect(file, Access::ReadOnly);
    if (!ro.problem.empty()) ro = Connect(file, Access::Immutable);
    if (ro.problem.empty()) {
      log::Warn(
          "settings: {} cannot be written now ({}); playing on with the progress it holds, but nothing new is "
          "saved this run",
          Path(file), first.problem);
      return std::move(ro.conn);
    }
    return InMemory(
        file, fmt::format("cannot be used now ({}) nor read ({}); it is left as it is", first.problem, ro.problem));
  }
  if (CannotWrite(file)) {
    // Progress we can read is kept and played with; only new progress is lost.
    Attempt ro = Connect(file, Access::ReadOnly);
    if (!ro.problem.empty()) ro = Connect(file, Access::Immutable);
    if (ro.problem.empty()) {
      log::Warn("settings: {} cannot be written ({}); playing on with the progress it holds, but nothing new is saved",
                Path(file), first.problem);
      return std::move(ro.conn);
    }
    return InMemory(
        file, fmt::format("cannot be written ({}) nor read ({}); it is left as it is", first.problem, ro.problem));
  }

  std::string error;
  std::optional<fs::path> aside = MoveAside(file, error);
  if (!aside)
    return InMemory(file, fmt::format("is unusable ({}) and could not be moved aside ({})", first.problem, error));
  log::Error("settings: {} is unusable ({}); moved it to {} and starting with empty settings", Path(file),
             first.problem, Path(*aside));

  Attempt fresh = Connect(file);
  if (!fresh.problem.empty()) return InMemory(file, fmt::format("cannot be created ({})", fresh.problem));
  return std::move(fresh.conn);
}

}  // namespace

struct SettingsStore::Impl {
  std::mutex mutex;
  Connection conn;
  fs::path file;  // empty when in memory

  // Looks a key up; the statement has a row on return if it was found.
  bool Find(const Use& q, std::string_view key) {
    int rc = BindText(q.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) log::Error("settings: cannot read '{}': {}", key, sqlite3_errmsg(conn.db.get()));
    return false;
  }

  // Steps a write; autocommit makes it its own transaction.
  bool Commit(const Use& q, int rc, std::string_view what, std::string_view key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(q.get());
    if (rc == SQLITE_DONE) return true;
    log::Error("settings: cannot {} '{}': {}", what, key, sqlite3_errmsg(conn.db.get()));
    return false;
  }

  bool Set(std::string_view key, Kind kind, auto bindValue) {
    std::lock_guard lock(mutex);
    if (!conn.db || RefuseWrite()) return false;
    Use q(conn.set.get());
    int rc = BindText(q.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(q.get(), 2, kind);
    if (rc == SQLITE_OK) rc = bindValue(q.get());
    return Commit(q, rc, "store", key);
  }

  // A read-only store says so once (at open) and then refuses writes quietly.
  bool RefuseWrite() const { return conn.readOnly; }

  // Calls `read(statement)` on the value column if `key` holds a `kind`. A value of
  // another kind, or one whose stored form is not of its kind (an edited file), is
  // reported and reads as the fallback.
  template <class T>
  T Get(std::string_view key, Kind kind, T fallback, auto read) {
    std::lock_guard lock(mutex);
    if (!conn.db) return fallback;
    Use q(conn.get.get());
    if (!Find(q, key)) return fallback;
    int stored = sqlite3_column_int(q.get(), 0);
    int column = sqlite3_column_type(q.get(), 1);
    bool fits = kind == kInt     ? column == SQLITE_INTEGER
                : kind == kFloat ? column == SQLITE_FLOAT || column == SQLITE_NULL
                                 : column == SQLITE_TEXT;
    if (stored == kind && fits) return read(q.get());
    std::string why = stored != kind ? fmt::format("holds {}, not {}", KindName(stored), KindName(kind))
                                     : fmt::format("is marked {} but holds {}", KindName(kind), ColumnName(column));
    sqlite3_reset(q.get());  // done reading before the key is moved
    SetAside(key, why);
    return fallback;
  }

  // Moves the value of `key` to the first free "<key>.quarantined-N", so a value the
  // game cannot use is never lost to the default written after it; logs either way.
  std::string SetAside(std::string_view key, std::string_view why) {
    if (conn.readOnly || !conn.db) {
      log::Warn("settings: '{}' {}; using the default (the store is read-only, so the value stays as it is)", key, why);
      return {};
    }
    for (int n = 1; n <= 1000; ++n) {
      std::string aside = fmt::format("{}.quarantined-{}", key, n);
      {
        Use h(conn.has.get());
        if (Find(h, aside)) continue;
      }
      Use q(conn.rename.get());
      int rc = BindText(q.get(), 1, key);
      if (rc == SQLITE_OK) rc = BindText(q.get(), 2, aside);
      if (Commit(q, rc, "set aside", key)) {
        log::Warn("settings: '{}' {}; kept it aside as '{}' and using the default", key, why, aside);
        return aside;
      }
      break;
    }
    log::Error("settings: '{}' {}; it could not be set aside, and is used as the default", key, why);
    return {};
  }

  static const char* KindName(int kind) {
    return kind == kInt ? "an integer" : kind == kFloat ? "a float" : kind == kString ? "a string" : "an unknown kind";
  }
  static const char* ColumnName(int column) {
    switch (column) {
      case SQLITE_INTEGER: return "an integer";
      case SQLITE_FLOAT: return "a float";
      case SQLITE_TEXT: return "text";
      case SQLITE_BLOB: return "bytes";
      default: return "nothing";
    }
  }
};

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
  return std::make_unique<SettingsStore>(file);
}

SettingsStore::SettingsStore(const fs::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->conn = OpenOrRecover(file);
  if (impl_->conn.db && !impl_->conn.inMemory) impl_->file = file;
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) { impl_->conn = Connect({}).conn; }

SettingsStore::~SettingsStore() = default;

bool SettingsStore::SetInt(std::string_view key, int64_t value) {
  return impl_->Set(key, kInt, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
  // SQLite turns NaN into NULL; Get reads NULL back as NaN.
  return impl_->Set(key, kFloat, [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Set(key, kString, [&](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

int64_t SettingsStore::GetInt(std::string_view key, int64_t defaultValue) const {
  return impl_->Get(key, kInt, defaultValue, [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 1); });
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  return impl_->Get(key, kFloat, defaultValue, [](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(s, 1));
  });
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return impl_->Get(key, kString, std::string(defaultValue), [](sqlite3_stmt* s) { return Text(s, 1); });
}

std::string SettingsStore::SetAside(std::string_view key, std::string_view why) {
  std::lock_guard lock(impl_->mutex);
  {
    Use h(impl_->conn.has.get());
    if (!impl_->conn.db || !impl_->Find(h, key)) return {};
  }
  return impl_->SetAside(key, why);
}

bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->conn.db) return false;
  Use q(impl_->conn.has.get());
  return impl_->Find(q, key);
}

bool SettingsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->conn.db || impl_->RefuseWrite()) return false;
  Use q(impl_->conn.erase.get());
  return impl_->Commit(q, BindText(q.get(), 1, key), "delete", key);
}

bool SettingsStore::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->conn.db || impl_->RefuseWrite()) return false;
  Use q(impl_->conn.eraseAll.get());
  return impl_->Commit(q, SQLITE_OK, "delete", "all keys");
}

bool SettingsStore::Save() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->conn.db || impl_->RefuseWrite()) return false;
  if (impl_->file.empty()) return true;
  Use q(impl_->conn.checkpoint.get());
  // One row: (busy, log frames, frames checkpointed).
  if (sqlite3_step(q.get()) != SQLITE_ROW || sqlite3_column_int(q.get(), 0) != 0) {
    log::Warn("settings: cannot checkpoint {}: {}; the writes are still safe in its log", Path(impl_->file),
              sqlite3_errmsg(impl_->conn.db.get()));
    return false;
  }
  return true;
}

bool SettingsStore::IsPersistent() const { return !impl_->file.empty(); }

bool SettingsStore::IsReadOnly() const { return impl_->conn.readOnly; }

const fs::path& SettingsStore::File() const { return impl_->file; }

}  // namespace engine
