/*
 * Looks up a skill preset by name and draws random points spread evenly over a disc.
 */
#include "game/bot/skill.h"

#include <cmath>
#include <numbers>

namespace Game::Bot {

const std::vector<Skill>& Skill::All() {
  static const std::vector<Skill> all{Novice(), Average(), Expert()};
  return all;
}

bool Skill::ByName(std::string_view name, Skill& out) {
  for (const Skill& s : All())
    if (s.name == name) {
      out = s;
      return true;
    }
  return false;
}

engine::Vec2 Dice::InDisc(float radius) {
  if (radius <= 0) return engine::Vec2(0);
  std::uniform_real_distribution<float> u(0, 1);
  // The square root evens the spread: half the radius encloses a quarter of the area, so a draw of
  // 0.25 must give r = radius / 2.
  const float r = radius * std::sqrt(u(rng_));
  const float a = 2 * std::numbers::pi_v<float> * u(rng_);
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace Game::Bot
