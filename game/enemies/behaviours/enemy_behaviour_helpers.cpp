/*
 * Small stateless helpers for the behaviours, with fallbacks for a missing animator, player
 * position or camera.
 */
#include "game/enemies/behaviours/enemy_behaviour_helpers.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/engine.h"
#include "game/enemies/enemy.h"

namespace Game::EnemyBehaviours {

bool IsInState(const engine::Animator* animator, std::string_view state) {
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
}

engine::Vec3 PlayerPositionOf(const EnemyBehaviour& b) {
  return b.playerPosition ? b.playerPosition->Value() : engine::Vec3(0);
}

engine::Vec3 PlayerUpOf(const EnemyBehaviour& b) {
  if (b.playerTransform)
    if (engine::Node* cam = b.playerTransform->Value().Get()) return cam->Rotation() * engine::kUp;
  return engine::kUp;
}

float Fill(float elapsed, float duration) { return duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f; }

// The caller owns waited and must zero it before a new wait. The gauge shows the time before this
// frame: with delay 1, waited 0.9 and a 0.2 frame, it shows 0.9 and the call returns true.
bool WaitWithGauge(const EnemyBehaviour& b, Enemy& e, float& waited, float delay) {
  e.ShowRemainingActionTime(true);
  e.SetRemainingActionTime(Fill(waited, delay));
  waited += b.GetEngine().GetTime().deltaTime;
  return waited >= delay;
}

}  // namespace Game::EnemyBehaviours
