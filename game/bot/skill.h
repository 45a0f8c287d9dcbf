#pragma once
// How well the bot plays: how long it takes to react to a new enemy, how far its finger lands
// from where it aims, and how often it takes the wrong weapon. The expert plays as the bot
// always has; the others are the players a level must also suit.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace Game::Bot {

struct Skill {
  std::string name = "expert";
  float reactionSeconds = 0;    // from a new target to the first touch on it
  float aimErrorPixels = 0;     // the finger lands within this radius of the aim point
  float wrongWeaponChance = 0;  // per enemy: takes a weapon it is not weak to

  static Skill Expert() { return {}; }
  static Skill Average() { return {"average", 0.35f, 8.f, 0.15f}; }
  static Skill Novice() { return {"novice", 0.7f, 14.f, 0.35f}; }
  static const std::vector<Skill>& All();
  // The named skill; false when there is none of that name.
  static bool ByName(std::string_view name, Skill& out);
};

// The bot's own dice: seeded, so a run with a skill is the same run every time.
class Dice {
 public:
  explicit Dice(uint64_t seed = 1) : rng_(seed) {}
  bool Chance(float p) { return p > 0 && std::uniform_real_distribution<float>(0, 1)(rng_) < p; }
  // A point in a disc of this radius, uniformly.
  engine::Vec2 InDisc(float radius);
  int Below(int n) { return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(rng_) : 0; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace Game::Bot
