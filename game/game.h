#pragma once
// The game's entry points for the app: type registration and boot.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/reflect/fwd.h"

namespace engine {
class Engine;
class AssetDatabase;
}  // namespace engine
namespace Game {

// Registers the engine folders' types, then every game folder's types (lowest folder
// first, so bases come first), and adds the game's cross-file checks to --validate.
void RegisterGameTypes(engine::reflect::Registry& registry);

struct BootOptions {
  // The stored settings, when the engine has no SettingsStore yet; empty: a store in memory.
  std::filesystem::path settingsFile;
  // Prints "[flow] t=<game time> state <name> entered" and "... level <scene> loaded (index <i>)".
  bool trace = false;
  std::function<void(std::string_view line)> traceSink;  // default: one line on stdout
  std::string firstScene = "Splash";
};

// Installs what the game needs on `engine` (settings store if missing, the scene
// loader over `db`, the loading service, the optional trace), runs the start-up
// hooks (frame rate, saved-data bindings, blackboards) and queues the load of the
// first scene. `db` must outlive `engine`.
void Boot(engine::Engine& engine, engine::AssetDatabase& db, const BootOptions& options = {});

}  // namespace Game
