/*
 * Advances one 64-bit state and scrambles it into 32-bit outputs; the float, integer and shape
 * helpers all draw from that single sequence, so adding or removing a draw shifts every later
 * result.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int min, int maxExclusive) {
  // An empty or reversed range returns min without consuming a draw.
  if (maxExclusive <= min) return min;
  auto span = static_cast<uint32_t>(maxExclusive - min);
  return min + static_cast<int>(NextU32() % span);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    float l2 = glm::dot(p, p);
    if (l2 > 1e-6f) return p / std::sqrt(l2);
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace engine
