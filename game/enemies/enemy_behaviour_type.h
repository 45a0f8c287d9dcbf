#pragma once
// The behaviour an enemy starts with; game parameters override enemy looks by it.

#include <cstdint>

namespace Game {

enum class EnemyBehaviourType : int32_t { CloseCombat = 0, ThrowKnife = 1, Rifle = 2 };

}  // namespace Game
