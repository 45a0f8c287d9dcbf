/*
 * Checks that equal seeds repeat one sequence and that drawn values keep to their ranges.
 */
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
  for (int i = 0; i < 10000; ++i) {
    float f = r.Range(-2.f, 3.f);
    ASSERT_GE(f, -2.f);
    ASSERT_LE(f, 3.f);
    int n = r.Range(3, 6);
    ASSERT_GE(n, 3);
    // The integer range leaves out its upper end: 3 to 6 gives 3, 4 or 5.
    ASSERT_LT(n, 6);
    ASSERT_LE(glm::dot(r.InsideUnitSphere(), r.InsideUnitSphere()), 4.f);
  }
  // An empty range gives back its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
}

}  // namespace
