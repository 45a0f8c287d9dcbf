#pragma once
// Stages for screenshots and demos: drives a run to one moment of the first level
// (the menu, a battle with its enemies standing, the sniper zoomed in on an enemy, the
// win screen with the coins in flight, the lose screen) and asks the engine to stop there, so --screenshot
// catches it. The win is fought with the current weapon's own shots.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// The stages' names, in the order the help lists them.
const std::vector<std::string>& StageNames();

// False for an unknown stage name.
bool InstallStage(engine::Engine& engine, const std::string& stage);

}  // namespace app
