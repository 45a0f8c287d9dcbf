#pragma once
// One line per state entered and per level loaded, for headless runs.

#include <functional>
#include <string_view>

namespace engine {
class Engine;
class AssetDatabase;
}  // namespace engine

namespace Game {

class FlowTrace {
 public:
  using Sink = std::function<void(std::string_view line)>;
  // Watches the states the database loads and the level manager's loads from now on;
  // without a sink, lines go to stdout.
  static void Install(engine::Engine& engine, engine::AssetDatabase& db, Sink sink = nullptr);
};

}  // namespace Game
