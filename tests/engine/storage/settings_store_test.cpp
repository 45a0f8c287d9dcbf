/*
 * Checks the settings store against real files in a temporary folder made for each test. Values
 * and deletes must outlast a reopen and a kill, and a file the store cannot use must be moved
 * aside whole and replaced by an empty store. Tests of persistence write through one
 * SettingsStore, let it close at the end of a block and read through another on the same path, so
 * the answers come from the file and not from the first object. ReadBytes, WriteBytes and RawExec
 * build and inspect files without the store, and log::Capture shows what opening them reported.
 */
#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that cannot be opened, so a missing log reads as no bytes; use
// fs::exists where the difference matters.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes by length, so NUL bytes go through. The parent folder must exist beforehand, since a
// stream does not create it.
void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file directly, to build files the store did not write. With
// `leaveInLog` the change stays in the write-ahead log instead of the main file.
void RawExec(const fs::path& file, const char* sql, bool leaveInLog = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // SQLite normally copies the log into the main file and deletes it when the last connection
  // closes. This switch stops that, so the store finds the -wal file still holding the change.
  if (leaveInLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before it is freed, and the assert waits until the database is closed,
  // because a failing ASSERT returns at once and would skip both.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Gives each test its own folder. file_ lies in a subfolder that does not exist yet, so the store
// has to create it, and a test that writes the file by hand must create it first.
class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rs-storage-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the folder's name can be taken from pattern only after
    // the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "nested" / "settings.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name of the n-th file moved aside: Aside(2) ends in "settings.db.corrupt-2", and its log
  // has "-wal" after that.
  fs::path Aside(int n) const { return fs::path(file_.string() + ".corrupt-" + std::to_string(n)); }

  fs::path dir_;
  fs::path file_;
};

using Value = std::variant<int64_t, float, std::string>;

// Calls the setter that matches the type held in the variant, so one table can mix integers,
// floats and strings.
void Store(SettingsStore& s, const std::string& key, const Value& v) {
  bool ok = std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Chosen at compile time: with a plain if, each type would have to compile all three
        // calls, and a string does not convert to an integer.
        if constexpr (std::is_same_v<T, int64_t>) return s.SetInt(key, x);
        else if constexpr (std::is_same_v<T, float>) return s.SetFloat(key, x);
        else return s.SetString(key, x);
      },
      v);
  EXPECT_TRUE(ok) << key;
}

// The defaults passed to the getters, 7 and "default", are not among the values the tests store,
// so a getter that falls back to its default fails the check.
void ExpectStored(const SettingsStore& s, const std::string& key, const Value& v) {
  SCOPED_TRACE("key '" + key + "'");
  EXPECT_TRUE(s.HasKey(key));
  if (auto* i = std::get_if<int64_t>(&v)) {
    EXPECT_EQ(s.GetInt(key, 7), *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    float got = s.GetFloat(key, 7);
    // NaN compares unequal even to itself, so equality would fail on a value that was stored
    // correctly.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      EXPECT_EQ(got, *f);
      // -0.0 == 0.0 holds, so only the sign bit shows whether the negative zero came back.
      EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
  } else {
    EXPECT_EQ(s.GetString(key, "default"), std::get<std::string>(v));
  }
}

TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveReopening) {
  using namespace std::string_literals;
  // Values at the edges of their types, where a detour through text or another number type would
  // show. The s suffix keeps the full length: "a\0b"s has three characters, while a plain literal
  // would end at the NUL.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"int.zero", int64_t{0}},
      {"int.negative", int64_t{-1}},
      {"int.min", std::numeric_limits<int64_t>::min()},
      {"int.max", std::numeric_limits<int64_t>::max()},
      {"float.plain", 0.75f},
      {"float.negative_zero", -0.0f},
      {"float.smallest", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.inf", std::numeric_limits<float>::infinity()},
      {"float.minus_inf", -std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string.empty", ""s},
      {"string.unicode", "Gleis 9 ¾ — 東京 🚆"s},
      {"string.embedded_nul", "a\0b"s},
      {"string.long", std::string(200000, 'x')},
  };
  {
    auto s = SettingsStore::Open(file_);
    ASSERT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->File(), file_);
    for (const auto& [key, value] : cases) Store(*s, key, value);
    // A key set twice keeps the last value.
    Store(*s, "int.zero", int64_t{5});
    // Puts back the 0 that the table lists, as the check after reopening goes by the table.
    Store(*s, "int.zero", int64_t{0});
  }
  auto s = SettingsStore::Open(file_);
  for (const auto& [key, value] : cases) ExpectStored(*s, key, value);
}

TEST_F(SettingsStoreTest, KeysWithSqlMetacharactersAreJustKeys) {
  using namespace std::string_literals;
  // Each key gets its own value, so a key that leaks into SQL, matches by pattern
  // or is cut short at a NUL shows up as a wrong or missing value.
  const std::vector<std::string> keys = {
      "",
      "'",
      "\"",
      "it's",
      "'); DROP TABLE settings; --",
      "\" OR 1=1 --",
      "%",
      "_",
      "a%",
      "?1",
      ":key",
      "@key",
      "$key",
      "\\",
      "key\0hidden"s,
      "key",
      "KEY",
      "key ",
      "line\nbreak",
  };
  {
    auto s = SettingsStore::Open(file_);
    for (size_t i = 0; i < keys.size(); ++i) Store(*s, keys[i], "value " + std::to_string(i));
  }
  auto s = SettingsStore::Open(file_);
  // "key" must still hold "value 15", "KEY" "value 16" and "key " "value 17"; ignoring case or
  // trailing spaces would let a later one overwrite an earlier one.
  for (size_t i = 0; i < keys.size(); ++i) ExpectStored(*s, keys[i], "value " + std::to_string(i));
  // "ke" is the start of stored keys and "k%" would match them as a pattern, but neither was set
  // itself.
  EXPECT_FALSE(s->HasKey("ke"));
  EXPECT_FALSE(s->HasKey("k%"));
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheDefaultAndKeepsTheValueAside) {
  // No path is given, so the rules for mismatched types are shown to hold without a file too.
  SettingsStore s;
  s.SetInt("int", 42);
  s.SetFloat("float", 42.0f);
  s.SetString("string", "42");

  // These reads change the store: one with the wrong type moves the value away from its key. The
  // checks further down depend on them having run, and the order of the reads decides which number
  // a value gets.
  EXPECT_EQ(s.GetFloat("int", -1.5f), -1.5f);
  EXPECT_EQ(s.GetInt("float", -3), -3);
  EXPECT_EQ(s.GetFloat("string", -1.5f), -1.5f);
  EXPECT_EQ(s.GetInt("missing", -3), -3);
  EXPECT_EQ(s.GetFloat("missing", -1.5f), -1.5f);
  EXPECT_EQ(s.GetString("missing", "def"), "def");
  // Nothing is lost: each value read as another type now stands under a key of its own,
  // so the default the game writes next cannot overwrite it.
  EXPECT_FALSE(s.HasKey("int"));
  EXPECT_EQ(s.GetInt("int.quarantined-1"), 42);
  EXPECT_EQ(s.GetFloat("float.quarantined-1"), 42.0f);
  EXPECT_EQ(s.GetString("string.quarantined-1"), "42");
  // A second bad value of the same key takes the next free name.
  s.SetString("int", "text");
  EXPECT_EQ(s.GetInt("int", -3), -3);
  EXPECT_EQ(s.GetString("int.quarantined-2"), "text");
  EXPECT_EQ(s.GetInt("int.quarantined-1"), 42);

  // Setting a key with another type replaces the type as well.
  s.SetString("int", "now text");
  EXPECT_EQ(s.GetString("int"), "now text");
}

TEST_F(SettingsStoreTest, DeletesAreKeptLikeWrites) {
  {
    auto s = SettingsStore::Open(file_);
    EXPECT_FALSE(s->HasKey("a"));
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    s->SetInt("c", 3);
    EXPECT_TRUE(s->HasKey("a"));
    EXPECT_TRUE(s->DeleteKey("a"));
    // Deleting an absent key succeeds as well: the result tells whether the delete went through,
    // not whether there was something to delete.
    EXPECT_TRUE(s->DeleteKey("never set"));
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("a", -1), -1);
  }
  {
    auto s = SettingsStore::Open(file_);
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("b"), 2);
    EXPECT_TRUE(s->DeleteAll());
    EXPECT_FALSE(s->HasKey("b"));
    // Written after DeleteAll, so it must survive; the wipe covers only what was stored before it.
    s->SetInt("after", 4);
  }
  auto s = SettingsStore::Open(file_);
  EXPECT_FALSE(s->HasKey("b"));
  EXPECT_FALSE(s->HasKey("c"));
  EXPECT_EQ(s->GetInt("after"), 4);
}

// SIGKILL gives the child no chance to run destructors or to save on exit. Whatever the parent
// reads afterwards must have been handed over by the time each call returned.
TEST_F(SettingsStoreTest, WriteSurvivesKillRightAfterItReturns) {
  {
    auto s = SettingsStore::Open(file_);
    // This store closes before the fork, since an open SQLite connection must not be carried into
    // a child process.
    s->SetInt("old", 1);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = SettingsStore::Open(file_);
    bool ok =
        s->SetInt("score", 1234) && s->SetFloat("volume", 0.25f) && s->SetString("name", "Ada") && s->DeleteKey("old");
    // _exit keeps the child from running the test program's exit handlers. Code 1 means a refused
    // write and 2 a kill that did not take; the parent accepts neither, only death by SIGKILL.
    if (!ok) _exit(1);
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  // Starts before Open, because a file found damaged would be reported while opening.
  log::Capture capture;
  auto s = SettingsStore::Open(file_);
  EXPECT_EQ(capture.Count(log::Level::Error), 0u);
  EXPECT_EQ(s->GetInt("score"), 1234);
  EXPECT_EQ(s->GetFloat("volume"), 0.25f);
  EXPECT_EQ(s->GetString("name"), "Ada");
  EXPECT_FALSE(s->HasKey("old"));
}

TEST_F(SettingsStoreTest, SaveLeavesEverythingInTheMainFile) {
  auto s = SettingsStore::Open(file_);
  s->SetInt("a", 1);
  s->SetString("b", "two");
  // The store is still open when its file is copied below, so closing it cannot have emptied the
  // log into the main file; Save must have done so.
  ASSERT_TRUE(s->Save());
  // The main file alone, without its log, must hold the writes.
  fs::path copy = dir_ / "copy.db";
  fs::copy_file(file_, copy);
  auto c = SettingsStore::Open(copy);
  EXPECT_EQ(c->GetInt("a"), 1);
  EXPECT_EQ(c->GetString("b"), "two");
}

// One way to spoil a store file. make gets a path in an existing, empty folder and leaves the bad
// file there.
struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

TEST_F(SettingsStoreTest, UnusableFileIsMovedAsideIntactAndReplaced) {
  // 200 values of 100 characters take at least 20,000 bytes, more than the 12,288 the damaged page
  // case asks for. The store closes on return, before the case edits its file.
  auto validStore = [](const fs::path& f) {
    auto s = SettingsStore::Open(f);
    for (int i = 0; i < 200; ++i) s->SetString("old." + std::to_string(i), std::string(100, 'v'));
  };
  // The truncated header is 18 bytes: SQLite's 16-byte signature and a page size of 0x10 0x00 =
  // 4096, whose second byte is the literal's own closing NUL. A full header has 100.
  const BadFile cases[] = {
      {"garbage bytes",
       [](const fs::path& f) {
         std::string bytes;
         // The same noise on each run, starting 7, 138, 18, which is not SQLite's signature.
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(f, bytes);
       }},
      {"truncated header", [](const fs::path& f) { WriteBytes(f, std::string_view("SQLite format 3\0\x10", 18)); }},
      {"another program's database",
       [](const fs::path& f) { RawExec(f, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES ('x', 1);"); }},
      {"newer schema version",
       [&](const fs::path& f) {
         validStore(f);
         RawExec(f, "PRAGMA user_version = 2;");
       }},
      {"newer schema version, still in the log",
       [&](const fs::path& f) {
         validStore(f);
         // The new version stands only in the log, so a look at the main file alone would miss it.
         RawExec(f, "PRAGMA user_version = 2;", true);
       }},
      {"settings table with other columns",
       [&](const fs::path& f) {
         validStore(f);
         RawExec(f, "ALTER TABLE settings ADD COLUMN extra;");
       }},
      {"damaged page",
       [&](const fs::path& f) {
         validStore(f);
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Page two's header and cell pointers: the rows are unreachable, the header still fine.
         for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(f, bytes);
       }},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty folder for each case makes corrupt-1 the first free name again and leaves no log
    // from the case before.
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    c.make(file_);
    // Read before Open, which moves the file and its log away.
    const std::string original = ReadBytes(file_);
    const fs::path log = file_.string() + "-wal";
    const bool hadLog = fs::exists(log);
    const std::string originalLog = ReadBytes(log);

    log::Capture capture;
    {
      auto s = SettingsStore::Open(file_);
      EXPECT_TRUE(capture.Contains(file_.string(), log::Level::Error));
      EXPECT_TRUE(capture.Contains(Aside(1).string(), log::Level::Error));
      // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both files on a mismatch.
      EXPECT_TRUE(ReadBytes(Aside(1)) == original) << "moved file differs from the original";
      if (hadLog) { EXPECT_TRUE(ReadBytes(Aside(1).string() + "-wal") == originalLog) << "log not moved intact"; }
      ASSERT_TRUE(s->IsPersistent());
      EXPECT_FALSE(s->HasKey("old.0"));
      EXPECT_TRUE(s->SetInt("fresh", 9));
    }
    // Drops the errors of the first opening. The replacement must then open as an ordinary store,
    // with no error and no second file moved aside.
    capture.Clear();
    auto reopened = SettingsStore::Open(file_);
    EXPECT_EQ(capture.Count(log::Level::Error), 0u);
    EXPECT_EQ(reopened->GetInt("fresh"), 9);
    EXPECT_FALSE(fs::exists(Aside(2)));
  }
}

TEST_F(SettingsStoreTest, MovingAsideTakesTheLogAlongAndNeverOverwrites) {
  fs::create_directories(file_.parent_path());
  WriteBytes(Aside(1), "an earlier bad file");
  WriteBytes(file_, "not a database, just text that is long enough to be a header......................");
  WriteBytes(file_.string() + "-wal", "its log");

  log::Capture capture;
  auto s = SettingsStore::Open(file_);
  // corrupt-1 was taken beforehand, so the bad file has to go to corrupt-2.
  EXPECT_EQ(ReadBytes(Aside(1)), "an earlier bad file");
  EXPECT_EQ(ReadBytes(Aside(2)).substr(0, 15), "not a database,");
  // Left behind, a stale log would be replayed into (or deleted by) the fresh store.
  EXPECT_EQ(ReadBytes(Aside(2).string() + "-wal"), "its log");
  EXPECT_TRUE(capture.Contains(Aside(2).string(), log::Level::Error));
  EXPECT_TRUE(s->SetString("k", "v"));
  EXPECT_EQ(s->GetString("k"), "v");
}

TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
  // Makes a folder named settings.db, with a file inside that must move along with it.
  fs::create_directories(file_);
  WriteBytes(file_ / "keep.txt", "keep");

  log::Capture capture;
  auto s = SettingsStore::Open(file_);
  EXPECT_TRUE(capture.Contains(file_.string(), log::Level::Error));
  EXPECT_EQ(ReadBytes(Aside(1) / "keep.txt"), "keep");
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_TRUE(s->SetInt("k", 1));
}

TEST_F(SettingsStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
  // A plain file where the folder should be: neither the folder nor the store can be made.
  fs::create_directories(dir_);
  WriteBytes(dir_ / "nested", "in the way");

  log::Capture capture;
  auto s = SettingsStore::Open(file_);
  EXPECT_TRUE(capture.Contains(file_.string(), log::Level::Error));
  EXPECT_FALSE(s->IsPersistent());
  // An empty path and IsPersistent() show that nothing reaches the disk, while writes, reads and
  // Save go on succeeding.
  EXPECT_TRUE(s->File().empty());
  EXPECT_TRUE(s->SetFloat("volume", 0.5f));
  EXPECT_EQ(s->GetFloat("volume"), 0.5f);
  EXPECT_TRUE(s->Save());
  // Unlike something at the store's own path, a file in place of its folder is left where it is.
  EXPECT_EQ(ReadBytes(dir_ / "nested"), "in the way");
}

TEST_F(SettingsStoreTest, EngineCanOwnTheStore) {
  Engine engine;
  // The engine keeps the store and hands out a reference; looking it up by type must give this
  // same object. The local engine is gone before TearDown removes the folder.
  SettingsStore& s = engine.AddService<SettingsStore>(file_);
  EXPECT_EQ(engine.GetService<SettingsStore>(), &s);
  EXPECT_TRUE(s.SetInt("k", 3));
}

}  // namespace
}  // namespace engine
