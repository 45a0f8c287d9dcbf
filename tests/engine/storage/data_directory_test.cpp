/*
 * Checks the order in which ResolveDataDirectory tries its sources: the flag, the program's own
 * variable, XDG_DATA_HOME, HOME, and at last a relative folder. The environment is shared by the
 * whole process, so the fixture saves the variables before each test and restores them afterwards.
 * Reaching the last fallback must also log one warning.
 */
#include "engine/storage/data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kVars[] = {"RAILSTRIKE_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Puts the environment back as it was, whatever a case set.
class DataDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      // The text is copied because a later setenv may invalidate getenv's pointer; nullopt keeps
      // an unset variable apart from one that is set but empty.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    // Entries in saved_ match kVars by index, since SetUp pushes one for each name in order.
    for (size_t i = 0; i < std::size(kVars); ++i) Set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void Set(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataDirectoryTest, FirstSetSourceWins) {
  struct Case {
    const char* name;
    const char* flag;
    const char* dataDir;  // nullptr: unset
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"flag beats everything", "/flag", "/env", "/xdg", "/home/u", "/flag"},
      {"relative flag kept as given", "saves", "/env", "/xdg", "/home/u", "saves"},
      {"env beats XDG", "", "/env", "/xdg", "/home/u", "/env"},
      {"XDG beats HOME", "", nullptr, "/xdg", "/home/u", "/xdg/railstrike"},
      {"HOME last", "", nullptr, nullptr, "/home/u", "/home/u/.local/share/railstrike"},
      {"empty env counts as unset", "", "", "/xdg", "/home/u", "/xdg/railstrike"},
      {"empty XDG counts as unset", "", nullptr, "", "/home/u", "/home/u/.local/share/railstrike"},
      {"relative XDG is ignored", "", nullptr, "rel/xdg", "/home/u", "/home/u/.local/share/railstrike"},
      {"nothing set", "", nullptr, nullptr, nullptr, "railstrike-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row sets or unsets all three variables, so nothing carries over from the row before.
    Set("RAILSTRIKE_DATA_DIR", c.dataDir);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(ResolveDataDirectory(c.flag), std::filesystem::path(c.expected));
  }
}

TEST_F(DataDirectoryTest, NoHomeAtAllIsWarnedAbout) {
  for (const char* name : kVars) Set(name, nullptr);
  log::Capture capture;
  ResolveDataDirectory("");
  EXPECT_EQ(capture.Count(log::Level::Warn), 1u);
}

}  // namespace
}  // namespace engine
