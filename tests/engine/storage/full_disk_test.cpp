// The settings store on a small file system that fills up: every write that returned
// true is kept, the writes past the end return false (logged) without a crash, what
// was stored before is never lost, and the file opens again with all of it, both
// while the disk is still full and once there is room again. Needs root to mount the
// file system; skipped, saying so, otherwise (CI runs as root).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FullDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rs-full-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs (CI runs as root)";
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=320k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Fills what is left of the disk with one file; returns its path.
  fs::path Fill() {
    fs::path filler = dir_ / "filler";
    std::ofstream out(filler, std::ios::binary | std::ios::app);
    std::string block(4096, 'x');
    while (out.write(block.data(), block.size()) && out.flush()) {}
    return filler;
  }
  fs::path dir_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, EveryWriteThatReturnedIsKeptAndNothingStoredBeforeIsLost) {
  const fs::path file = dir_ / "progress" / "settings.db";
  std::map<std::string, int64_t> acked;
  {
    auto s = SettingsStore::Open(file);
    ASSERT_TRUE(s->IsPersistent());
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(s->SetInt("before." + std::to_string(i), i));
      acked["before." + std::to_string(i)] = i;
    }
    ASSERT_TRUE(s->Save());
    Fill();
    log::Capture capture;
    const log::Level level = log::GetLevel();
    log::SetLevel(log::Level::Off);
    int refused = 0;
    for (int i = 0; i < 3000 && refused < 50; ++i) {
      const std::string key = "during." + std::to_string(i);
      // A long value, so the log outgrows what is left within the loop.
      if (s->SetString(key, std::string(200, char('a' + i % 26)))) acked[key] = i;
      else ++refused;
      // The level counter, rewritten in place as the game does.
      if (s->SetInt("currentLevel", i)) acked["currentLevel"] = i;
    }
    log::SetLevel(level);
    EXPECT_GT(refused, 0) << "the disk never filled up";
    EXPECT_GT(capture.Count(log::Level::Error), 0u) << "a refused write is logged";
    // Still usable for reading everything it acknowledged, disk full or not.
    for (const auto& [key, v] : acked)
      if (key.starts_with("before.") || key == "currentLevel") EXPECT_EQ(s->GetInt(key, -1), v) << key;
  }
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    log::Capture capture;
    auto s = SettingsStore::Open(file);
    EXPECT_TRUE(s->IsPersistent());
    for (const auto& [key, v] : acked) {
      if (key.starts_with("during.")) EXPECT_EQ(s->GetString(key), std::string(200, char('a' + v % 26))) << key;
      else EXPECT_EQ(s->GetInt(key, -1), v) << key;
    }
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "a full disk is not a damaged file";
  };
  check("reopened on the full disk");
  fs::remove(dir_ / "filler");
  check("reopened with room again");
}

}  // namespace
}  // namespace engine
