#pragma once
// Which weapon the bot fights an enemy with: the one it is weak to, or the one asked for.

#include <span>
#include <string_view>

namespace engine {
class Engine;
}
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

// Equips the pick for this enemy, when the level offers it; only between shots: a finger on
// the screen keeps its weapon. `wrongIndex` >= 0: a wrong weapon instead (PickWrongWeapon).
void ChooseWeapon(engine::Engine& engine, std::string_view onlyWeapon, const Game::Enemy* enemy, int wrongIndex = -1);

}  // namespace Game::Bot
