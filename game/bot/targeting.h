#pragma once
// What the bot looks at: the enemy to deal with first and where it shows on the screen.

#include "engine/core/math.h"

namespace engine {
class Engine;
}
namespace Game {
class Enemy;
}

namespace Game::Bot {

// Where a finger aims on an enemy, above the node at its feet: the chest first, then, when a
// touch found nothing or a shot missed, a little lower or higher on the body.
inline constexpr float kAimHeights[] = {1.1f, 0.9f, 1.3f, 0.7f, 1.45f};
inline constexpr int kAimHeightCount = sizeof(kAimHeights) / sizeof(kAimHeights[0]);

// The living enemy of a begun battle nearest the camera: one walking up to strike is the
// first to deal with, as a player would. Null when no battle has a living enemy.
Game::Enemy* FindTarget(engine::Engine& engine);

// Where the enemy shows on the screen at a height above its feet; false when it is behind the camera.
bool PointOnScreen(const Game::Enemy& enemy, float height, engine::Vec2& out);

}  // namespace Game::Bot
