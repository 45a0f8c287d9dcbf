#pragma once
// Which weapon the bot fights an enemy with: the one it is weak to, or the one asked for.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "game/bot/finger.h"

namespace engine {
class Engine;
enum class TouchPhase : uint8_t;
}  // namespace engine
namespace Game {
class DamageType;
class Enemy;
class Weapon;
}  // namespace Game

namespace Game::Bot {

// The weapon of `offered` to fight with: the one named `onlyWeapon` when that is set (by its
// weapon type's name), else the one whose type is `weakness`. Null when none fits, so the
// current weapon stays.
Game::Weapon* PickWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness,
                         std::string_view onlyWeapon);

// A weapon of `offered` that is not `weakness` (the `index`th of them, wrapping): a player's
// mistake. Null when every offered weapon is the weakness.
Game::Weapon* PickWrongWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness, int index);

// The finger that presses the weapon chooser's buttons: down for one frame, then lifted.
struct ButtonTap {
  bool down = false;
  float at[2] = {0, 0};
  // Set: its touches go here instead of into the input service (see Finger::sink).
  TouchSink sink;
};
// The touch id of that finger, apart from the fighting one.
inline constexpr int kButtonFinger = 8;

// Takes the pick for this enemy as a person does, by tapping its button in the weapon chooser,
// when the level offers it; only between shots: a finger on the screen keeps its weapon, and a
// locked button (a switch under way) is waited for. `wrongIndex` >= 0: a wrong weapon instead
// (PickWrongWeapon). Returns whether a button was tapped this frame.
bool ChooseWeapon(engine::Engine& engine, ButtonTap& tap, std::string_view onlyWeapon, const Game::Enemy* enemy,
                  int wrongIndex = -1);

}  // namespace Game::Bot
