// What --validate says about a misspelling: the pointer names the nodes and components
// it passes, and an unknown type, field, enum value or id gets the nearest registered names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/assets/validate.h"
#include "engine/reflect/type.h"
#include "engine/reflect/type_listing.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;
using engine::reflect::DidYouMean;
using engine::reflect::Suggest;

// Both functions take the names to search as an argument, so this runs without a registry. Suggest
// drops names that are merely similar: 'Levle' gives 'Level' but not 'LevelManager', and 'Weapon'
// gives an empty list. DidYouMean returns text with a leading space, ready to append to a message,
// and an empty string when nothing is near.
TEST(Suggestions, NearestNamesFirstAndNothingFarOff) {
  const std::vector<std::string> names{"BoxCollider", "SphereCollider", "CapsuleCollider", "Level", "LevelManager"};
  EXPECT_EQ(Suggest("Boxcollider", names), (std::vector<std::string>{"BoxCollider"}));
  EXPECT_EQ(Suggest("Levle", names), (std::vector<std::string>{"Level"}));
  EXPECT_TRUE(Suggest("Weapon", names).empty());
  EXPECT_EQ(DidYouMean("SphereColider", names), " (did you mean 'SphereCollider'?)");
  EXPECT_EQ(DidYouMean("xyz", names), "");
}

TEST(ReadableErrors, NamedPointersAndSuggestionsFromTheRegistry) {
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  // The process id in the folder name keeps test processes running side by side out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("rs_readable_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the validator reads it.
  std::ofstream(dir / "scenes/Typos.scene.json") << R"({"nodes": [
    {"name": "Root", "children": [
      {"name": "B_Battle", "components": [{"type": "BattleWayPoint", "nxt": []}]},
      {"name": "Crate", "components": [{"type": "Boxcollider"}]},
      {"name": "A_Jump", "components": [{"type": "JumpWayPoint", "jumpEase": "Linaer", "destination": "@platfrom"}]},
      {"id": "platform", "name": "P", "components": [{"type": "Platform"}]}]}]})";
  std::ostringstream out;
  engine::ValidateContent(dir, out, &Game::RegisterGameTypes);
  // The folder goes before the checks, so a failed expectation leaves nothing behind.
  fs::remove_all(dir);
  const std::string text = out.str();
  // These are substrings of the report. The BoxCollider one stops before its closing bracket,
  // which leaves room for further suggestions.
  for (const char* line :
       {"scenes/Typos.scene.json: /nodes/0 (Root)/children/0 (B_Battle)/components/0 (BattleWayPoint)/nxt: "
        "'BattleWayPoint' has no field 'nxt' (did you mean 'next'?)",
        "scenes/Typos.scene.json: /nodes/0 (Root)/children/1 (Crate)/components/0 (Boxcollider)/type: "
        "unknown type 'Boxcollider' (did you mean 'BoxCollider'",
        "(JumpWayPoint)/jumpEase: 'Ease' has no value \"Linaer\" (did you mean 'Linear'?)",
        "(JumpWayPoint)/destination: no node or component with id 'platfrom' in this file (did you mean 'platform'?)"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

}  // namespace
