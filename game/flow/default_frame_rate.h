#pragma once
// The target frame rate set once at start-up.

namespace engine {
class Engine;
}

namespace Game {

struct DefaultFrameRate {
  static constexpr int kFramesPerSecond = 65;
  static void SetDefaultFrameRate(engine::Engine& engine);
};

}  // namespace Game
