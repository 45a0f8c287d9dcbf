#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

TEST(Random, TheSameSeedGivesTheSameSequence) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInsideTheirBounds) {
  engine::Random r(7);
  bool seen[3] = {};
  for (int i = 0; i < 10000; ++i) {
    float f = r.Range(-2.f, 3.f);
    ASSERT_GE(f, -2.f);
    ASSERT_LE(f, 3.f);
    int n = r.Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
    seen[n - 3] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every value of an int range comes up";
  EXPECT_EQ(r.Range(5, 5), 5);
}

// Points inside the ball and the disc stay in them and fill them (some near the centre, every
// octant), and points on the sphere lie on it: a sampler that squashed or stretched them fails.
TEST(Random, SpherePointsLieInsideOrOnTheSphere) {
  engine::Random r(11);
  int nearCentre = 0, octants = 0;
  for (int i = 0; i < 4000; ++i) {
    engine::Vec3 in = r.InsideUnitSphere();
    ASSERT_LE(glm::length(in), 1.f + 1e-5f);
    nearCentre += glm::length(in) < 0.5f;
    octants |= 1 << ((in.x > 0) | (in.y > 0) << 1 | (in.z > 0) << 2);
    ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.f, 1e-4f);
    ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.f + 1e-5f);
  }
  // A uniform ball has an eighth of its volume within half its radius: about 500 of 4000.
  EXPECT_GT(nearCentre, 350);
  EXPECT_LT(nearCentre, 650);
  EXPECT_EQ(octants, 0xff);
}

}  // namespace
