/*
 * Checks Evaluate and the ease names as plain functions of their arguments. Known points pin down
 * the formulas, and loops over the enum then test what the curves share: their ends, clamped time,
 * smoothness and symmetry. Those loops turn numbers into Ease values, so they depend on the enum's
 * order, with the flash eases after the other curves. Flash eases have tests of their own, because
 * an even number of flashes ends at 0 instead of 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/tween/ease.h"

namespace {

using namespace engine;

// One sample of a curve, taken with the default overshoot and period.
struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownPointsMatchTheirCurves) {
  // InOutQuad at 0.25 is half of InQuad at the doubled time: 0.5 * 0.25 = 0.125. InOutBack also
  // scales the overshoot, 1.70158 * 1.525 = 2.5949095. OutBounce at 0.8 falls in the third
  // segment: 7.5625 * (0.8 - 2.25 / 2.75)² + 0.9375 = 0.94.
  const std::vector<Point> points = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InSine, 0.5f, 0.29289322f},   // 1 - cos(pi/4)
      {Ease::OutSine, 0.5f, 0.70710678f},  // sin(pi/4)
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.13397460f},   // 1 - sqrt(3/4)
      {Ease::OutCirc, 0.5f, 0.86602540f},  // sqrt(3/4)
      {Ease::InOutCirc, 0.25f, 0.06698730f},
      {Ease::InBack, 0.5f, -0.0876975f},  // 0.25 * (2.70158 * 0.5 - 1.70158)
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},  // 0.125 * (3.5949095 * 0.5 - 2.5949095)
      {Ease::OutElastic, 0.5f, 1.015625f},    // 2^-5 * sin(0.425 * 2pi / 0.3) + 1, the sine being 1/2
      {Ease::InElastic, 0.5f, -0.015625f},
      // Bounce-out segments: 7.5625k² below 1/2.75, then the three parabolas.
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::OutBounce, 0.98f, 0.989275f},
      {Ease::OutBounce, 1.0f, 1.0f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Point& p : points)
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-6f) << EaseName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (int i = 0; i < static_cast<int>(Ease::Flash); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.f), 0.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 2.f), 1.f) << EaseName(e);
    // NaN fails every ordering comparison, so a clamp made of < and > alone could let it through.
    EXPECT_EQ(Evaluate(e, NAN), 0.f) << EaseName(e);
    // No curve jumps: neighbouring samples stay close (elastic moves fastest).
    float previous = 0;
    // Steps of 0.001 that change by less than 0.05 allow a slope of up to 50.
    for (int s = 1; s <= 1000; ++s) {
      float v = Evaluate(e, s / 1000.f);
      EXPECT_LT(std::fabs(v - previous), 0.05f) << EaseName(e) << " at " << s / 1000.f;
      previous = v;
    }
  }
}

TEST(Ease, InCurvesMirrorTheirOutCurvesAndInOutCurvesPassTheMiddle) {
  // Relies on the enum listing in, out and in-out of each family in a row from InSine on; a curve
  // added without its two partners would shift the triples after it.
  for (int i = static_cast<int>(Ease::InSine); i < static_cast<int>(Ease::Flash); i += 3) {
    Ease in = static_cast<Ease>(i), out = static_cast<Ease>(i + 1), inOut = static_cast<Ease>(i + 2);
    // For InQuad at 0.3 this compares 0.09 with 1 - OutQuad(0.7) = 1 - 0.91.
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
      EXPECT_NEAR(Evaluate(in, t), 1.f - Evaluate(out, 1.f - t), 1e-5f) << EaseName(in) << " at " << t;
    EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-6f) << EaseName(inOut);
    EXPECT_NEAR(Evaluate(inOut, 0.2f), 1.f - Evaluate(inOut, 0.8f), 1e-5f) << EaseName(inOut);
  }
}

TEST(Ease, BackOvershootAndElasticPeriodAreHonoured) {
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.f, 0.f), 0.125f, 1e-6f);  // no overshoot: a cubic
  // With overshoot s the curve is t² * ((s + 1) * t - s), here 0.25 * (2 - 3) = -0.25.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 3.f, 0.f), 0.25f * (4.f * 0.5f - 3.f), 1e-6f);
  // A longer period swings fewer times: the curve at 0.5 differs from the default.
  EXPECT_GT(std::fabs(Evaluate(Ease::OutElastic, 0.5f, kDefaultOvershoot, 0.7f) - Evaluate(Ease::OutElastic, 0.5f)),
            1e-3f);
}

TEST(Ease, FlashSwingsBetweenStartAndEndAsManyTimesAsAsked) {
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    for (int n = 1; n <= 4; ++n) {
      // For flash eases the overshoot argument carries the number of flashes and the period
      // argument the decay.
      const float count = static_cast<float>(n);
      EXPECT_EQ(Evaluate(e, 0.f, count, 0.f), 0.f) << EaseName(e) << " x" << n;
      // Three flashes reach 1 at 1/3, 0 at 2/3 and 1 at the end; two are back at 0.
      EXPECT_EQ(Evaluate(e, 1.f, count, 0.f), n % 2 == 1 ? 1.f : 0.f) << EaseName(e) << " x" << n;
      // Each flash ends on the far side: start, end, start, ...
      for (int k = 1; k < n; ++k)
        EXPECT_NEAR(Evaluate(e, k / count, count, 0.f), k % 2 == 1 ? 1.f : 0.f, 1e-5f) << EaseName(e) << " x" << n;
      for (float t : {0.13f, 0.5f, 0.77f}) {
        float v = Evaluate(e, t, count, 0.f);
        EXPECT_GE(v, 0.f);
        EXPECT_LE(v, 1.f);
      }
    }
  }
  // Halfway up the first flash, and below halfway down the second.
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, 2.f, 0.f), 0.5f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 0.75f, 2.f, 0.f), 0.5f, 1e-6f);
  EXPECT_EQ(Evaluate(Ease::Flash, 1.f), 0.f);            // the default overshoot rounds to two flashes
  EXPECT_EQ(Evaluate(Ease::Flash, 1.f, 0.f, 0.f), 1.f);  // fewer than one counts as one
}

TEST(Ease, FlashDecayShrinksTheSwingsButKeepsTheEnds) {
  // Four flashes end on the start: the decayed peaks sink toward it, later ones more.
  const float peak1 = Evaluate(Ease::Flash, 0.25f, 4.f, 0.5f);
  const float peak2 = Evaluate(Ease::Flash, 0.75f, 4.f, 0.5f);
  // The decay grows with time: 0.5 lowers the peak at 0.25 to 0.875 and the one at 0.75 to 0.625.
  EXPECT_NEAR(peak1, 1.f - 0.5f * 0.25f, 1e-6f);
  EXPECT_NEAR(peak2, 1.f - 0.5f * 0.75f, 1e-6f);
  EXPECT_EQ(Evaluate(Ease::Flash, 0.f, 4.f, 0.5f), 0.f);
  EXPECT_EQ(Evaluate(Ease::Flash, 1.f, 4.f, 0.5f), 0.f);
  // Three flashes end on the end value: the decayed troughs rise toward it.
  EXPECT_NEAR(Evaluate(Ease::Flash, 2.f / 3.f, 3.f, 1.f), 1.f - 1.f / 3.f, 1e-5f);
  // Full decay lifts the trough at 2/3 from 0 to 0.667, yet the end is still exactly 1.
  EXPECT_EQ(Evaluate(Ease::Flash, 1.f, 3.f, 1.f), 1.f);
}

TEST(Ease, NamesRoundTrip) {
  // Runs over the flash eases too. Two eases sharing a name would fail here, as one name cannot
  // parse back to both.
  for (int i = 0; i < kEaseCount; ++i) {
    Ease parsed{};
    ASSERT_TRUE(ParseEase(EaseName(static_cast<Ease>(i)), parsed)) << i;
    EXPECT_EQ(static_cast<int>(parsed), i);
  }
  Ease untouched = Ease::OutQuad;
  // Names are case-sensitive, and a failed parse leaves the output alone, so a caller can preset a
  // default.
  EXPECT_FALSE(ParseEase("outquad", untouched));
  EXPECT_EQ(untouched, Ease::OutQuad);
}

}  // namespace
