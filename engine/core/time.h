#pragma once
// Frame clock. The engine advances it once per frame with the frame's real
// duration (fixed when headless), so game logic never reads the wall clock.

#include <cstdint>

namespace engine {

struct Time {
  float time = 0;               // game seconds since start-up (scaled)
  float deltaTime = 0;          // game seconds of this frame (scaled)
  float unscaledTime = 0;       // real seconds since start-up, as the clock was stepped
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double realtimeSinceStartup = 0;
  float timeScale = 1;                   // 0 freezes game time
  float fixedDeltaTime = 0.02f;          // seconds per fixed (physics) step
  float fixedTime = 0;                   // game time of the last fixed step
  float maximumDeltaTime = 1.0f / 3.0f;  // longest game frame; a hitch is not replayed in full
  uint64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: as fast as the platform allows

  // Starts a new frame that lasted `realSeconds`.
  void Advance(float realSeconds) {
    unscaledDeltaTime = realSeconds;
    unscaledTime += realSeconds;
    realtimeSinceStartup += realSeconds;
    float game = realSeconds > maximumDeltaTime ? maximumDeltaTime : realSeconds;
    deltaTime = game * timeScale;
    time += deltaTime;
    ++frameCount;
  }
};

}  // namespace engine
