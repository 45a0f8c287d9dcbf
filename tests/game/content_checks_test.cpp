// The game's content checks: bad weapon tuning, an enemy without its parts, a pool
// without a template or with a negative size, and a win screen paying a currency
// no wallet shows, each reported by file and pointer; the real content is clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate.h"
#include "game/game.h"
#include "game/content_checks.h"

namespace {

// Runs the game's content checks against small content folders on disk and compares both the
// returned count and the printed text. The fixture tests call Game::CheckGameContent on a folder;
// the table tests further down go through engine::ValidateContent with Game::RegisterGameTypes.
// Bad files are written first, then the check runs, then expected lines are looked up as
// substrings: the count catches a report too many, the search catches a wrong pointer or wording.
// Folder names carry the process id, so tests in one process reuse the same path and depend on it
// being removed in between.
class ContentChecks : public testing::Test {
 protected:
  // The initializer of dir runs before this body although it is declared further down, so the path
  // is ready here.
  ContentChecks() { std::filesystem::create_directories(dir / "templates"); }
  // Each test gets a new fixture object, so removing the tree here keeps one test's templates out
  // of the next test's count.
  ~ContentChecks() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a check
  // reads it. A stream creates no folders: the parent of the path has to exist already.
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_checks_" + std::to_string(::getpid()));
};

TEST_F(ContentChecks, ReportsEachProblemByFileAndPointer) {
  // Two problems: power is negative and fireRate is absent. The range is given a valid value and
  // adds nothing to the count.
  Write("templates/Gun.template.json", R"({"nodes": [{"id": "g", "components": [
      {"type": "SniperWeapon", "data": {"power": -3, "raycastRange": 40}}]}]})");
  // Three problems, all at component 1: Health alone gives the Enemy neither its Damageable, nor
  // its NavMeshAgent, nor a collider.
  Write("templates/Grunt.template.json", R"({"nodes": [{"id": "e", "components": [
      {"type": "Health", "id": "h"}, {"type": "Enemy"}]}]})");
  Write("templates/Pools.template.json", R"({"nodes": [{"id": "p", "components": [
      {"type": "PoolManager", "capacity": -1}]}]})");
  // One problem. The file does have a Wallet, on a child node, but it shows Money while the win
  // screen pays Gems, so finding some wallet is not enough: the currency has to match.
  Write("templates/Win.template.json", R"({"nodes": [{"id": "w", "components": [
      {"type": "UIWinScreen", "moneyCurrency": "data/wallet.json#Gems"}],
      "children": [{"id": "x", "components": [{"type": "Wallet", "currency": "data/wallet.json#Money"}]}]}]})");
  std::ostringstream out;
  // 2 from Gun, 3 from Grunt, 2 from Pools and 1 from Win make 8. A new check that also fires on
  // these files changes this number.
  EXPECT_EQ(Game::CheckGameContent(dir, out), 8);
  const std::string text = out.str();
  // Lines are searched one by one, so the order of the reports is free. Neighbouring string
  // literals join into one line, which is how the longer messages are split here.
  for (const char* line : {
           "templates/Gun.template.json: /nodes/0/components/0/data/power: must not be negative",
           "templates/Gun.template.json: /nodes/0/components/0/data/fireRate: missing; a weapon needs it set",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a Damageable on its own node",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a NavMeshAgent on its own node",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a collider on its own node",
           "templates/Pools.template.json: /nodes/0/components/0/templateAsset: missing; a pool needs the template it "
           "copies",
           "templates/Pools.template.json: /nodes/0/components/0/capacity: must not be negative",
           "templates/Win.template.json: /nodes/0/components/0/moneyCurrency: no Wallet in this file shows "
           "'data/wallet.json#Gems'",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(ContentChecks, TheGamesOwnContentIsClean) {
  std::ostringstream out;
  // The printed problems become the failure message. This test reads the content folder named by
  // the environment, so it can fail after an edit to a template as well as after a change to a
  // check.
  EXPECT_EQ(Game::CheckGameContent(engine::AssetDatabase::ContentRootFromEnvironment(), out), 0) << out.str();
}

}  // namespace

namespace {

// Children nested `depth` deep: a hostile file the checks must refuse without walking it.
std::string DeepTemplate(int depth) {
  // Built with loops, so the helper itself does not recurse. Depth 2 gives {"nodes": [{"children":
  // [{"children": []}]}]}: two openers, two closers, then the closer of the nodes list.
  std::string s = R"({"nodes": [)";
  for (int i = 0; i < depth; ++i) s += R"({"children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

TEST_F(ContentChecks, HostileFilesAreSkippedForTheFormatsCheckNotWalkedNorThrown) {
  // At 100000 levels, a walk that calls itself once per level could run out of stack.
  Write("templates/Deep.template.json", DeepTemplate(100000));
  // The relative target is resolved in the link's own folder, so the link points at itself and
  // opening it fails.
  std::filesystem::create_symlink("Loop.template.json", dir / "templates/Loop.template.json");
  // A folder whose name ends like a template's: matching on the name alone would take it for a
  // file.
  std::filesystem::create_directories(dir / "templates/Dir.template.json");
  std::ostringstream out;
  // Starts at -1 so that a throw, which skips the assignment, also fails the comparison with 0
  // below.
  int problems = -1;
  EXPECT_NO_THROW(problems = Game::CheckGameContent(dir, out));
  EXPECT_EQ(problems, 0) << out.str();
}

TEST_F(ContentChecks, ComponentsTheRunWouldLogAsBrokenAreReported) {
  // Five components with one problem each, in the order of the pointers 0 to 4 below. A null
  // stateMachine counts as missing just like an absent field, and a projectileSpeed of exactly 0
  // is refused while the power of 5 passes.
  Write("templates/Run.template.json", R"({"nodes": [{"components": [
      {"type": "JumpWayPoint"}, {"type": "GameManager", "stateMachine": null},
      {"type": "SplashScreenController"}, {"type": "ThrowableWeaponControls"},
      {"type": "ThrowableWeapon", "data": {"power": 5, "projectileSpeed": 0}}]}]})");
  std::ostringstream out;
  EXPECT_EQ(Game::CheckGameContent(dir, out), 5) << out.str();
  const std::string at = "templates/Run.template.json: /nodes/0/components/";
  for (const std::string line :
       {at + "0/destination: missing; a jump needs the platform it lands on",
        at + "1/stateMachine: missing; without its state machine the game stays in the menu",
        at + "2/m_levelCollection: missing; without a level list the main scene is never loaded",
        at + "3/damageableHit: missing; without a hit point nothing is thrown",
        at + "4/data/projectileSpeed: must be above 0; a grenade thrown at 0 drops where it is"})
    EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
}

// The checks of loaded assets, through --validate's own entry point.
struct AssetCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // characters a test name may hold.
  const char* name;
  // Pairs of a path relative to the content root and the text to write there.
  std::vector<std::pair<std::string, std::string>> files;
  // Needs one entry per reported error, because its size is compared with the returned count.
  std::vector<std::string> errors;  // each printed
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name; without it a
// parameter would be printed as raw bytes.
void PrintTo(const AssetCase& c, std::ostream* os) { *os << c.name; }

class GameAssetChecks : public testing::TestWithParam<AssetCase> {};

TEST_P(GameAssetChecks, ReportEachFaultAsFilePointerMessage) {
  const auto dir = std::filesystem::temp_directory_path() / ("rs_game_assets_" + std::to_string(::getpid()));
  // Clears what an earlier case may have left under the same process id, so that leftover files
  // cannot add errors.
  std::filesystem::remove_all(dir);
  // The scenes folder exists but stays empty unless a case fills it, so a level naming the scene
  // 'One' finds no file for it.
  std::filesystem::create_directories(dir / "scenes");
  for (const auto& [path, text] : GetParam().files) {
    std::filesystem::create_directories((dir / path).parent_path());
    std::ofstream(dir / path) << text;
  }
  std::ostringstream out;
  int errors = engine::ValidateContent(dir, out, Game::RegisterGameTypes);
  // The output is already in memory, so the folder can go before the comparisons.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(errors, static_cast<int>(GetParam().errors.size())) << out.str();
  for (const auto& line : GetParam().errors)
    EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
}

// The two GameParams cases belong together: without weapons the single error is about the weapons,
// and once a weapon is listed the absent level list is the error. The last case gives the same
// power of -3 as the Gun template above, but here it is reported as outside a range, with the
// component's type in the pointer.
INSTANTIATE_TEST_SUITE_P(
    Table, GameAssetChecks,
    testing::Values(
        AssetCase{"ACurrencyWritingOverTheLevelCounter",
                  {{"data/bank.json", R"({"assets": {"level": {"type": "IntScriptableData",
                      "_preprocessors": [{"type": "SaveIntDataToSettings", "key": "currentLevel"}]},
                      "Money": {"type": "CurrencyData", "key": "currentLevel"}}})"}},
                  {"data/bank.json: /assets/Money/key: the stored key 'currentLevel' is already the key of the value "
                   "'level'; the money would be written over it"}},
        AssetCase{"LevelListsThePlayCannotGoThrough",
                  {{"data/levels.json", R"({"assets": {"One": {"type": "LevelInfo", "m_sceneName": "One"},
                      "Blank": {"type": "LevelInfo"}, "none": {"type": "LevelCollection"}}})"}},
                  {"data/levels.json: /assets/One/m_sceneName: 'One' names no scene (no scenes/One.scene.json)",
                   "data/levels.json: /assets/Blank/m_sceneName: missing; a level names the scene it loads",
                   "data/levels.json: /assets/none/m_levels: empty; a level list needs a level"}},
        AssetCase{"GameParametersWithoutALevelListNorWeapons",
                  {{"data/GameParams.json", R"({"type": "GameParams"})"}},
                  {"data/GameParams.json: /playerWeapons: missing; it takes 1 to 64 item(s)"}},
        AssetCase{"GameParametersWithoutALevelList",
                  {{"data/GameParams.json", R"({"type": "GameParams", "playerWeapons": ["data/w.json"]})"},
                   {"data/w.json", R"({"type": "WeaponType"})"}},
                  {"data/GameParams.json: /levelCollection: missing; without a level list no level is loaded"}},
        AssetCase{"AStateMachineWithoutAStartingState",
                  {{"data/sm.json", R"({"type": "StateMachineDescription"})"}},
                  {"data/sm.json: /_startingState: missing; a state machine needs a starting state"}},
        AssetCase{"APoolThatCopiesItsOwnTemplate",
                  {{"templates/P.template.json", R"({"nodes": [{"components": [
                      {"type": "PoolManager", "templateAsset": "templates/P.template.json", "preload": 2}]}]})"}},
                  {"templates/P.template.json: a pool inside this template copies it again"}},
        AssetCase{
            "APowerPastItsRange",
            {{"data/w.json", R"({"type": "WeaponType"})"}, {"templates/G.template.json", R"({"nodes": [{"components": [
                      {"type": "SniperWeapon", "data": {"power": -3, "fireRate": 1}}]}]})"}},
            {"templates/G.template.json: /nodes/0/components/0 (SniperWeapon)/data/power: -3 is outside 0..1000000"}}),
    [](const testing::TestParamInfo<AssetCase>& i) { return std::string(i.param.name); });

}  // namespace
