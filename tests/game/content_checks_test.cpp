// The game's content checks: bad weapon tuning, an enemy without its parts, a pool
// without a template or with a negative size, and a win screen paying a currency
// no wallet shows, each reported by file and pointer; the real content is clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/assets/asset_database.h"
#include "game/content_checks.h"

namespace {

// Gives each test an empty content folder under the system's temporary directory. The process id
// in its name keeps test processes running at the same time apart, and the destructor removes the
// folder, so the next test in the same process starts fresh.
class ContentChecks : public testing::Test {
 protected:
  // An ofstream does not create folders, so templates must exist before the first Write.
  ContentChecks() { std::filesystem::create_directories(dir / "templates"); }
  ~ContentChecks() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // checks read it.
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_checks_" + std::to_string(::getpid()));
};

TEST_F(ContentChecks, ReportsEachProblemByFileAndPointer) {
  // Two problems: the negative power and the absent fireRate.
  Write("templates/Gun.template.json", R"({"nodes": [{"id": "g", "components": [
      {"type": "SniperWeapon", "data": {"power": -3, "raycastRange": 40}}]}]})");
  // Three problems, all at component 1: the Health beside the Enemy stands in for none of the
  // parts it needs.
  Write("templates/Grunt.template.json", R"({"nodes": [{"id": "e", "components": [
      {"type": "Health", "id": "h"}, {"type": "Enemy"}]}]})");
  Write("templates/Pools.template.json", R"({"nodes": [{"id": "p", "components": [
      {"type": "PoolManager", "capacity": -1}]}]})");
  // The child's Wallet shows Money, so a wallet does exist but not for the Gems the win screen
  // pays.
  Write("templates/Win.template.json", R"({"nodes": [{"id": "w", "components": [
      {"type": "UIWinScreen", "moneyCurrency": "data/wallet.json#Gems"}],
      "children": [{"id": "x", "components": [{"type": "Wallet", "currency": "data/wallet.json#Money"}]}]}]})");
  std::ostringstream out;
  // 2 for Gun, 3 for Grunt, 2 for Pools and 1 for Win. The exact count catches surplus reports,
  // which the search for each line below would miss.
  EXPECT_EQ(Game::CheckGameContent(dir, out), 8);
  const std::string text = out.str();
  for (const char* line : {
           "templates/Gun.template.json: /nodes/0/components/0/data/power: must not be negative",
           "templates/Gun.template.json: /nodes/0/components/0/data/fireRate: missing; a weapon needs it set",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a Damageable on its own node",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a NavMeshAgent on its own node",
           "templates/Grunt.template.json: /nodes/0/components/1: an Enemy needs a collider on its own node",
           "templates/Pools.template.json: /nodes/0/components/0/templateAsset: missing; a pool needs the template it copies",
           "templates/Pools.template.json: /nodes/0/components/0/capacity: must not be negative",
           "templates/Win.template.json: /nodes/0/components/0/moneyCurrency: no Wallet in this file shows 'data/wallet.json#Gems'",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(ContentChecks, TheGamesOwnContentIsClean) {
  std::ostringstream out;
  EXPECT_EQ(Game::CheckGameContent(engine::AssetDatabase::ContentRootFromEnvironment(), out), 0) << out.str();
}

}  // namespace
