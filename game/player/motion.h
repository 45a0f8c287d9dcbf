#pragma once
// Internal to the player's sources: what the controller and its states share
// about timed motion.

#include "engine/tween/tween.h"

namespace Game::detail {

// Seconds to cover `distance` at `speed`; a speed that is not above zero (bad data) is instant
// rather than an endless or undefined wait.
inline float TravelTime(float distance, float speed) { return speed > 0 ? distance / speed : 0.f; }

// Kills the tween when the routine holding it ends early, so a stopped move or turn stops
// where it is instead of running on without its routine.
struct KillTweenOnExit {
  explicit KillTweenOnExit(engine::Tween t) : tween(t) {}
  KillTweenOnExit(const KillTweenOnExit&) = delete;
  KillTweenOnExit& operator=(const KillTweenOnExit&) = delete;
  ~KillTweenOnExit() { tween.Kill(); }
  engine::Tween tween;
};

}  // namespace Game::detail
