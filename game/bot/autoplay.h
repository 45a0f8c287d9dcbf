#pragma once
// The autoplay bot: plays the game as a player would, through injected touches. It taps
// to play, then fights each enemy of a begun battle with the weapon it is weak to: the
// sniper by touching, dragging the reticle onto the enemy and lifting the finger; the tap
// rifle by holding the finger on the enemy; a knife or grenade by a tap on the enemy per
// throw; the sword by dragging the floating stick so the blade slashes across the enemy.
// Its parts: targeting.h (what it looks at), fight.h (each weapon's step), weapon_choice.h.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "game/bot/skill.h"

namespace engine {
class Engine;
enum class TouchPhase : uint8_t;
}  // namespace engine

namespace Game::Bot {

struct AutoplayOptions {
  // The sniper's finger stays down until the zoom has arrived before it lifts.
  bool waitForZoom = false;
  // The name of the one weapon type to fight with (say "SniperRifle"), whatever the enemy
  // is weak to; empty: the weapon each enemy is weak to.
  std::string onlyWeapon;
  // How well it plays, and the seed of its mistakes.
  Skill skill;
  uint64_t seed = 1;
  // Set: the bot's touches go here (finger, phase, screen pixels from the bottom left)
  // instead of into the input service, for a caller that sends them back as real touches.
  std::function<void(int, engine::TouchPhase, engine::Vec2)> touchSink;
};

// From now on, taps the middle of the screen to play once the menu has shown for a
// moment (the curtain is open by then), fights through touches, and picks weapons.
void InstallAutoplay(engine::Engine& engine, AutoplayOptions options = {});

// The bot's weapon choice alone: it equips the weapon the enemy in front is weak to.
// A replay installs it too, since there are no weapon buttons to record yet.
void InstallAutoWeaponChoice(engine::Engine& engine, std::string onlyWeapon = {});

}  // namespace Game::Bot
