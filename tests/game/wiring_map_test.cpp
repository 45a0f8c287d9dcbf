// The wiring map: every field that names a shared value or event says whether its holder
// reads or writes it, and the map of a small content folder lists writers, listeners in the
// order they subscribe, the methods they call, and the state machine's named events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/assets/validate.h"
#include "engine/assets/validate_wiring.h"
#include "engine/reflect/type.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/game.h"
#include "game/wiring_map.h"

namespace {

using engine::reflect::Access;
using engine::reflect::FieldKind;
using engine::reflect::Registry;

TEST(WiringMap, EveryFieldNamingASharedValueOrEventSaysWhetherItReadsOrWritesIt) {
  Registry& r = Registry::Get();
  // Registering has to come before Finalize, which links the fields to the types they name;
  // without that link the loop below would skip them.
  Game::RegisterGameTypes(r);
  r.Finalize();  // resolves the fields' types
  const auto* value = r.Of<Data::ScriptableData<>>();
  const auto* event = r.Of<Data::BaseScriptableEvent>();
  ASSERT_TRUE(value && event);
  std::vector<std::string> unstated;
  for (const auto* type : r.All())
    for (const auto& f : type->fields) {
      // For a list, the kind and type to judge are those of its element, while the access is
      // stated on the field itself.
      const auto& slot = f.element ? *f.element : f;
      if (slot.kind != FieldKind::AssetRef || !slot.type) continue;
      if ((slot.type->IsA(value) || slot.type->IsA(event)) && f.access == Access::Unstated)
        unstated.push_back(type->name + "." + f.name);
    }
  // The message is built only when the check fails, and it names all the fields at once instead of
  // stopping at the first.
  EXPECT_TRUE(unstated.empty()) << [&] {
    std::string s = "fields that name a shared value or event without Reads()/Writes():";
    for (const auto& u : unstated) s += "\n  " + u;
    return s;
  }();
}

// Map writes a small content folder, runs the real validation on it and returns the printed map.
// The map can only be built from inside that run, through a content check, because that is where
// the content index is handed out.
class WiringMapOfContent : public testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("rs_wiringmap_" + std::to_string(::getpid()));
  ~WiringMapOfContent() override { std::filesystem::remove_all(root); }

  std::string Map(const std::map<std::string, std::string>& files, bool dot = false) {
    // Files left by an earlier call would otherwise be validated and mapped along with the new
    // ones.
    std::filesystem::remove_all(root);
    for (auto& [path, text] : files) {
      std::filesystem::create_directories((root / path).parent_path());
      // The stream is a temporary, so the file is closed at the end of the statement, before the
      // validation reads it.
      std::ofstream(root / path) << text;
    }
    Game::WiringMap map;
    engine::AddContentCheck("wiring map", [&](const engine::ContentIndex& index, std::vector<engine::LoadError>&) {
      map = Game::BuildWiringMap(root, index);
    });
    std::ostringstream report;
    EXPECT_EQ(engine::ValidateContent(root, report, Game::RegisterGameTypes), 0) << report.str();
    // The check above refers to this call's `map`, which is gone after the return. An empty check
    // under the same name takes its place.
    engine::AddContentCheck("wiring map", [](const engine::ContentIndex&, std::vector<engine::LoadError>&) {});
    std::ostringstream out;
    if (dot) Game::PrintWiringDot(map, out);
    else Game::PrintWiring(map, out);
    return out.str();
  }
};

TEST_F(WiringMapOfContent, ListsWritersThenListenersInSubscriptionOrderWithTheMethodsTheyCall) {
  const std::string bank = R"({"assets": {
    "flag": {"type": "BoolScriptableData"},
    "Menu": {"type": "State"},
    "Flow": {"type": "StateMachineDescription", "_startingState": "#Menu"}
  }})";
  // The level's listener is listed after the main scene's, whatever the file names.
  const std::string level = R"({"nodes": [{"name": "Lamp", "components": [
    {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag",
     "OnChanged": [{"target": "@n", "method": "SetActive"}]}], "id": "n"}]})";
  // This scene holds the flag's one writer, a listener to the same flag and a listener to the
  // state's enter event.
  const std::string main = R"({"nodes": [{"name": "Managers", "id": "m", "components": [
    {"type": "UIScreenInput", "isTouchingScreen": "data/bank.json#flag"},
    {"type": "BoolScriptableDataListener", "m_data": "data/bank.json#flag",
     "OnChanged": [{"target": "@m", "method": "SetActive"}]},
    {"type": "StateEventListener", "state": "data/bank.json#Menu",
     "onEnterState": [{"target": "@m", "method": "SetActive", "constant": {"bool": true}}]}]}]})";
  // A.scene.json sorts before Main.scene.json, so an order by file name would number the lamp's
  // listener first and fail below.
  const std::string text =
      Map({{"data/bank.json", bank}, {"scenes/A.scene.json", level}, {"scenes/Main.scene.json", main}});
  const auto writer =
      text.find("writes: UIScreenInput on 'Managers'  scenes/Main.scene.json /nodes/0/components/0  .isTouchingScreen");
  const auto first = text.find("1. reads: BoolScriptableDataListener on 'Managers'  scenes/Main.scene.json");
  const auto second = text.find("2. reads: BoolScriptableDataListener on 'Lamp'  scenes/A.scene.json");
  EXPECT_NE(writer, std::string::npos) << text;
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  // A text that was not found gives npos, the largest value, and could pass an order check; that
  // is why the three were checked for it before.
  EXPECT_LT(writer, first);
  EXPECT_LT(first, second);
  // The id in the content is printed together with the name of the node it stands for.
  EXPECT_NE(text.find("-> @m (node Managers) .SetActive"), std::string::npos) << text;
  // The content never names this event: it is made from the state's name, Menu.
  EXPECT_NE(text.find("state event OnMenuEnter"), std::string::npos) << text;
  EXPECT_NE(text.find("raised in code by the state machine"), std::string::npos) << text;
  EXPECT_NE(text.find("1. reads: StateEventListener on 'Managers'"), std::string::npos) << text;

  const std::string dot =
      Map({{"data/bank.json", bank}, {"scenes/A.scene.json", level}, {"scenes/Main.scene.json", main}}, true);
  // Searching backwards from position 0 can only match at the start, so this asks whether the text
  // begins with the header.
  EXPECT_EQ(dot.rfind("digraph wiring {", 0), 0u);
  EXPECT_NE(dot.find("\"value:flag\""), std::string::npos);
  // The arrow of a writer runs from the component, named by its file and path, to the value.
  EXPECT_NE(dot.find("\"scenes/Main.scene.json/nodes/0/components/0\" -> \"value:flag\""), std::string::npos) << dot;
}

}  // namespace
