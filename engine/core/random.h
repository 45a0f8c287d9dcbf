#pragma once
// Seeded random source (PCG32): the same seed gives the same run.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();
  // [0, 1)
  float Value();
  // [min, max] for floats, [min, max) for ints (the common game convention).
  float Range(float min, float max) { return min + (max - min) * Value(); }
  int Range(int min, int maxExclusive);
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
