#pragma once
// What the enemy behaviours share: the controller-state test, where the player is, and
// the gauge an enemy fills while it waits to act.

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Animator;
}  // namespace engine

namespace Game {

class Enemy;
class EnemyBehaviour;

namespace EnemyBehaviours {

// How long an enemy takes to turn and face the player.
constexpr float kFaceDuration = 0.25f;

// The layer-0 state of a controller is the named one.
bool IsInState(const engine::Animator* animator, std::string_view state);

engine::Vec3 PlayerPositionOf(const EnemyBehaviour& b);

// The player's up: the camera's, so a tilted view tilts it.
engine::Vec3 PlayerUpOf(const EnemyBehaviour& b);

// How full a gauge is after `elapsed` of `duration`; a duration of none is full at once.
float Fill(float elapsed, float duration);

// One idle frame of waiting out `delay` with the enemy's gauge filling; true once it is due.
bool WaitWithGauge(const EnemyBehaviour& b, Enemy& e, float& waited, float delay);

}  // namespace EnemyBehaviours
}  // namespace Game
