/*
 * Checks how scaled and unscaled time advance under a zero scale and a long frame.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"

namespace {

TEST(Time, ScaleZeroFreezesGameTimeButNotRealTime) {
  engine::Time t;
  t.Advance(0.1f);
  t.timeScale = 0;
  t.Advance(0.1f);
  EXPECT_FLOAT_EQ(t.time, 0.1f);
  EXPECT_EQ(t.deltaTime, 0.f);
  // Both advances count here, 0.1 + 0.1, whatever the scale.
  EXPECT_FLOAT_EQ(t.unscaledTime, 0.2f);
  EXPECT_EQ(t.frameCount, 2u);
}

TEST(Time, AHitchIsCappedInGameTime) {
  engine::Time t;
  t.Advance(5.f);
  EXPECT_FLOAT_EQ(t.deltaTime, t.maximumDeltaTime);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 5.f);
}

}  // namespace
