// The settings store under faults: files it may read but not write, empty files,
// values that are not what they claim, and kills in the middle of writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreFaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rs-store-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::permissions(dir_, fs::perms(0755));  // an unprivileged child must reach it
    file_ = dir_ / "progress" / "settings.db";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(file_.parent_path(), fs::perms(0755), ec);
    fs::remove_all(dir_, ec);
  }

  void WriteProgress() {
    auto s = SettingsStore::Open(file_);
    ASSERT_TRUE(s->IsPersistent());
    ASSERT_TRUE(s->SetInt("currentLevel", 7));
    ASSERT_TRUE(s->SetString("name", "Ada"));
  }

  fs::path dir_;
  fs::path file_;
};

// Runs `check` in a child that cannot write what its owner made: as root (which
// permission bits do not stop) it drops to nobody first. The child's exit code is
// returned: 0 when every check held.
int AsUnprivilegedChild(const std::function<int()>& check) {
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Exit codes of the read-only child: which check failed.
int ReadsTheProgressAndRefusesWrites(const fs::path& file) {
  log::Capture capture;
  auto s = SettingsStore::Open(file);
  if (!s->IsPersistent()) return 1;
  if (!s->IsReadOnly()) return 2;
  if (s->GetInt("currentLevel") != 7 || s->GetString("name") != "Ada") return 3;
  if (!capture.Contains("cannot be written", log::Level::Warn)) return 4;
  if (capture.Count(log::Level::Error) != 0) return 5;
  if (s->SetInt("currentLevel", 8) || s->DeleteKey("name") || s->DeleteAll()) return 6;
  if (s->GetInt("currentLevel") != 7) return 7;
  // Nothing was moved aside: the file is where it was, the only one there.
  for (auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename() != file.filename() && e.path().filename().string().find("corrupt") != std::string::npos)
      return 8;
  return 0;
}

TEST_F(StoreFaultsTest, AReadOnlyFileKeepsTheProgressItHoldsAndIsNotMovedAside) {
  WriteProgress();
  fs::permissions(file_, fs::perms(0444));
  EXPECT_EQ(AsUnprivilegedChild([&] { return ReadsTheProgressAndRefusesWrites(file_); }), 0);
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(StoreFaultsTest, AReadOnlyFolderKeepsTheProgressItHoldsAndIsNotMovedAside) {
  WriteProgress();
  fs::permissions(file_, fs::perms(0666));
  fs::permissions(file_.parent_path(), fs::perms(0555));
  EXPECT_EQ(AsUnprivilegedChild([&] { return ReadsTheProgressAndRefusesWrites(file_); }), 0);
  fs::permissions(file_.parent_path(), fs::perms(0755));
  // The owner, able to write again, finds it whole.
  auto s = SettingsStore::Open(file_);
  EXPECT_FALSE(s->IsReadOnly());
  EXPECT_EQ(s->GetInt("currentLevel"), 7);
}

TEST_F(StoreFaultsTest, AZeroByteFileIsANewStore) {
  fs::create_directories(file_.parent_path());
  std::ofstream(file_).close();
  log::Capture capture;
  auto s = SettingsStore::Open(file_);
  EXPECT_EQ(capture.Count(log::Level::Error), 0u);
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_TRUE(s->SetInt("currentLevel", 2));
  EXPECT_FALSE(fs::exists(file_.string() + ".corrupt-1"));
  s.reset();
  EXPECT_EQ(SettingsStore::Open(file_)->GetInt("currentLevel"), 2);
}

TEST_F(StoreFaultsTest, AValueOfAnotherTypeOrAFormNotOfItsKindIsReported) {
  {
    auto s = SettingsStore::Open(file_);
    s->SetFloat("volume", 0.5f);
    s->SetInt("coins", 3);
  }
  // An edited file: an int row holding text.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 'lots' WHERE key = 'coins'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  {
    auto s = SettingsStore::Open(file_);
    log::Capture capture;
    EXPECT_EQ(s->GetInt("volume", -1), -1);
    EXPECT_TRUE(
        capture.Contains("settings: 'volume' holds a float, not an integer; kept it aside as 'volume.quarantined-1' "
                         "and using the default",
                         log::Level::Warn));
    EXPECT_EQ(s->GetInt("coins", -1), -1);
    EXPECT_TRUE(
        capture.Contains("settings: 'coins' is marked an integer but holds text; kept it aside as "
                         "'coins.quarantined-1' and using the default",
                         log::Level::Warn));
    capture.Clear();
    EXPECT_EQ(s->GetInt("missing", 4), 4);  // a key that is not there is no fault
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_TRUE(s->SetInt("coins", 0));  // the game writes its default
  }
  // Reopened: what was set aside is still there, as it was.
  auto s = SettingsStore::Open(file_);
  EXPECT_EQ(s->GetFloat("volume.quarantined-1"), 0.5f);
  // Still marked an integer and holding text: read as the file holds it.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'coins.quarantined-1'", -1, &q, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "lots");
  sqlite3_finalize(q);
  sqlite3_close(db);
  EXPECT_EQ(s->GetInt("coins"), 0);
}

// The game writing its progress in a loop, killed at a random moment, many times:
// every write that returned must be there, and the file must open cleanly.
TEST_F(StoreFaultsTest, KilledWhileWritingInALoopEveryReturnedWriteIsThereAndTheFileOpens) {
  constexpr int kRounds = 40;
  std::mt19937 random(12345);
  int64_t next = 0;  // the first write of the next round
  int64_t totalAcked = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      auto s = SettingsStore::Open(file_);
      for (int64_t i = next;; ++i) {
        // Each level's record and the current level, as the game writes them.
        if (!s->SetInt("level." + std::to_string(i), i) || !s->SetInt("currentLevel", i)) _exit(3);
        if (write(acks[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(acks[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    int64_t last = next - 1, got;
    while (read(acks[0], &got, sizeof got) == sizeof got) last = got;
    close(acks[0]);
    totalAcked += last - (next - 1);

    log::Capture capture;
    auto s = SettingsStore::Open(file_);
    ASSERT_EQ(capture.Count(log::Level::Error), 0u) << "the file did not open cleanly";
    ASSERT_TRUE(s->IsPersistent());
    for (int64_t i = 0; i <= last; ++i) ASSERT_EQ(s->GetInt("level." + std::to_string(i), -1), i);
    int64_t current = s->GetInt("currentLevel", -1);
    // The write after the last acknowledged one may have landed before the kill.
    ASSERT_TRUE(current == last || current == last + 1) << current << " after " << last;
    next = current + 1;
  }
  EXPECT_FALSE(fs::exists(file_.string() + ".corrupt-1"));
  RecordProperty("acknowledged_writes", std::to_string(totalAcked));
  std::printf("kill test: %d kills, %lld acknowledged writes, all present\n", kRounds,
              static_cast<long long>(totalAcked));
}

}  // namespace
}  // namespace engine
