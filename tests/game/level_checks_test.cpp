// The level's logic as --validate checks it: a table of broken levels (fixtures beside
// this file, each one change away from Good), a level list naming a missing or non-level
// scene, and the shipped levels clean. Each problem names its file and a pointer with
// the node and component names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/reflect/type.h"
#include "game/game.h"
#include "game/level_checks.h"

namespace {

namespace fs = std::filesystem;

// The path is relative, as is "content" in the last test, so both resolve against the working
// directory: the tests have to be run from the folder that holds tests/ and content/.
const fs::path kFixtures = "tests/game/fixtures/levels";

// Each test works on its own small content folder in the temp directory, made by the constructor
// and removed by the destructor. The process id in its name keeps test processes running side by
// side apart, and within one process the removal lets the next test start from an empty folder
// under the same name.
class LevelChecks : public testing::Test {
 protected:
  // Runs once before the first test of the suite, since the registry is shared by the whole
  // process and the checks need the game's types registered to read a scene's components.
  static void SetUpTestSuite() {
    Game::RegisterGameTypes(engine::reflect::Registry::Get());
    engine::reflect::Registry::Get().Finalize();
  }
  LevelChecks() { fs::create_directories(dir / "scenes"); }
  ~LevelChecks() override { fs::remove_all(dir); }
  // An ofstream does not create folders, so the parent is made first. The stream is a temporary
  // that closes at the end of the statement, so the text is on disk before Check reads it.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((dir / path).parent_path());
    std::ofstream(dir / path) << text;
  }
  // Without an overwrite option copy_file throws when the target exists, so a fixture can be used
  // only once per emptied scenes folder.
  void Use(const std::string& fixture) {
    fs::copy_file(kFixtures / (fixture + ".scene.json"), dir / "scenes" / (fixture + ".scene.json"));
  }
  std::string Check(int& count) {
    std::ostringstream out;
    count = Game::CheckLevels(dir, out);
    return out.str();
  }
  fs::path dir = fs::temp_directory_path() / ("rs_level_checks_" + std::to_string(::getpid()));
};

TEST_F(LevelChecks, TheSoundFixtureIsClean) {
  Use("Good");
  int count = 0;
  EXPECT_EQ(Check(count), "");
  EXPECT_EQ(count, 0);
}

// One row of the table. The line is searched for within the report, so it may be just the tail of
// a problem, as in the EnemyOffGround row, which starts in the middle of its pointer.
struct Broken {
  const char* fixture;
  const char* line;  // the one problem reported
};

TEST_F(LevelChecks, EachBrokenLevelGetsItsOneProblem) {
  const Broken cases[] = {
      {"NoStart",
       "scenes/NoStart.scene.json: /nodes/0 (Good)/components/0 (Level)/startWayPoint: the level has no start "
       "waypoint"},
      {"JumpToBarePlatform",
       "scenes/JumpToBarePlatform.scene.json: /nodes/0 (Good)/children/1 (PlatformB)/components/0 "
       "(Platform)/startWayPoints: "
       "the platform 'PlatformB' is reached by the jump 'A_Jump' but has no start waypoint"},
      {"EmptyBattle",
       "scenes/EmptyBattle.scene.json: /nodes/0 (Good)/children/0 (PlatformA)/children/2 (A_Battle)/children/0 "
       "(Battle1)/"
       "components/0 (WayPointBattle): the battle 'Battle1' has no enemies and no obstacles"},
      {"ChainLoops",
       "scenes/ChainLoops.scene.json: /nodes/0 (Good)/children/1 (PlatformB)/children/2 (B_End)/components/0 "
       "(DefaultWayPoint)/next: "
       "the waypoint chain loops back to 'B_Land': 'A_Start' -> 'A_Battle' -> 'A_Jump' -> 'B_Land' -> 'B_End' -> "
       "'B_Land'"},
      {"BattleOffChain",
       "scenes/BattleOffChain.scene.json: /nodes/0 (Good)/children/0 (PlatformA)/children/2 (A_Battle)/components/0 "
       "(BattleWayPoint): "
       "the battle waypoint 'A_Battle' is never reached by the chain from the start waypoint 'A_Start'"},
      {"EnemyOffGround", "Enemies)/children/0 (Rifle1): the enemy 'Rifle1' stands on no navigation ground"},
      {"EnemyOutOfView",
       "(Rifle1): the enemy 'Rifle1' is out of view from its battle waypoint 'A_Battle': 180 degrees off"},
      {"EnemyBehindWall", "(Rifle1): the enemy 'Rifle1' is hidden from its battle waypoint 'A_Battle' by 'Wall'"},
  };
  for (const Broken& c : cases) {
    // CheckLevels looks at the whole folder, so the previous row's scene has to go, or its problem
    // would be counted again and the count of 1 would fail.
    fs::remove_all(dir / "scenes");
    fs::create_directories(dir / "scenes");
    Use(c.fixture);
    int count = 0;
    const std::string out = Check(count);
    // The count and the text work together: the text proves the expected problem was found, the
    // count that the same change caused no second one.
    EXPECT_EQ(count, 1) << c.fixture << ":\n" << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << c.fixture << ":\n" << out;
  }
}

TEST_F(LevelChecks, TheLevelListNamesLevelScenesThatExist) {
  Use("Good");
  // Menu exists as a scene but carries no Level component, which makes it a different problem from
  // Gone, which has no file at all.
  Write("scenes/Menu.scene.json", R"({"nodes": [{"name": "Menu", "components": []}]})");
  Write("data/GameParams.json", R"({"type": "GameParams", "levelCollection": "data/levels.json#levels"})");
  // The order of m_levels sets the index in each pointer: Good is 0 and sound, Gone is 1 and Menu
  // is 2, hence the two problems at m_levels/1 and m_levels/2.
  Write("data/levels.json", R"({"assets": {
    "Good": {"type": "LevelInfo", "m_sceneName": "Good"},
    "Gone": {"type": "LevelInfo", "m_sceneName": "Gone"},
    "Menu": {"type": "LevelInfo", "m_sceneName": "Menu"},
    "levels": {"type": "LevelCollection", "m_levels": ["#Good", "#Gone", "#Menu"]}}})");
  int count = 0;
  const std::string out = Check(count);
  EXPECT_EQ(count, 2) << out;
  EXPECT_NE(
      out.find(
          "data/levels.json: /assets/levels/m_levels/1: the level 'Gone' has no scene file (scenes/Gone.scene.json)"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("data/levels.json: /assets/levels/m_levels/2: 'Menu' is not a level scene"), std::string::npos)
      << out;
  // The scene names come back in list order and unfiltered, with the missing and the non-level
  // scene still among them.
  EXPECT_EQ(Game::LevelListScenes(dir), (std::vector<std::string>{"Good", "Gone", "Menu"}));
}

TEST(ShippedLevels, PassTheLevelChecks) {
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  std::ostringstream out;
  EXPECT_EQ(Game::CheckLevels("content", out), 0) << out.str();
}

}  // namespace
