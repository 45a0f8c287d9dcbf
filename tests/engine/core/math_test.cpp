/*
 * Pins down the axis and sign conventions of the rotation helpers, what they do with awkward input
 * such as a zero or vertical direction, and how a curve evaluates between and beyond its keys.
 * ExpectNear compares vectors by component with a tolerance, because rotating a vector leaves
 * small rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace {

using namespace engine;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, YawOfNinetyDegreesTurnsForwardToRight) { ExpectNear(EulerDegrees({0, 90, 0}) * kForward, kRight); }

TEST(Math, PositivePitchLooksDown) { EXPECT_LT((EulerDegrees({30, 0, 0}) * kForward).y, 0); }

TEST(Math, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 0}, {0, 270, 15}, {80, 10, 5}};
  for (Vec3 e : cases) {
    Quat q = EulerDegrees(e);
    Quat back = EulerDegrees(ToEulerDegrees(q));
    // Angles may come back as other numbers for the same turn, such as -10 for 350, so rotations
    // are compared. The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  Vec3 dir = glm::normalize(Vec3(1, 0.5f, -2));
  ExpectNear(LookRotation(dir) * kForward, dir);
  ExpectNear(LookRotation(Vec3(0, 0, 0)) * kForward, kForward);  // zero direction: identity
  ExpectNear(LookRotation(Vec3(0, 3, 0)) * kForward, kUp);       // straight up does not degenerate
}

TEST(Math, AngleBetweenRotations) {
  EXPECT_NEAR(AngleBetween(kIdentity, EulerDegrees({0, 90, 0})), 90.f, 1e-3f);
  EXPECT_EQ(AngleBetween(kIdentity, kIdentity), 0.f);
}

TEST(Curve, EvaluatesLinearKeysAndClampsOutside) {
  Curve c = Curve::Linear(0, 0, 1, 10);
  EXPECT_NEAR(c.Evaluate(0.25f), 2.5f, 1e-4f);
  EXPECT_EQ(c.Evaluate(-1), 0);
  EXPECT_EQ(c.Evaluate(2), 10);
  EXPECT_EQ(Curve{}.Evaluate(0.5f), 0);
}

}  // namespace
