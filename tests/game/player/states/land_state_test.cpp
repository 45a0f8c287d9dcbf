// The land state: the head dip that bounces out to its full angle, evaluated once
// a frame, held through the turn, then levelled smoothly once the idle state lets go.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/player/player_rig.h"

namespace {

using namespace Game;
using Game::FPVControllerStates::LandState;

// The bounce-out curve, written out.
float BounceOut(float k) {
  if (k < 1 / 2.75f) return 7.5625f * k * k;
  if (k < 2 / 2.75f) return 7.5625f * (k - 1.5f / 2.75f) * (k - 1.5f / 2.75f) + 0.75f;
  if (k < 2.5f / 2.75f) return 7.5625f * (k - 2.25f / 2.75f) * (k - 2.25f / 2.75f) + 0.9375f;
  return 7.5625f * (k - 2.625f / 2.75f) * (k - 2.625f / 2.75f) + 0.984375f;
}

class LandStateTest : public gametest::PlayerRig {
 protected:
  LandStateTest() { BuildPlayer(); }
};

TEST_F(LandStateTest, TheHeadBouncesOutToItsFullAngleAndStaysThereUntilTheTurnEnds) {
  land->bounceHeadAngleAmount = 8;
  land->bounceHeadDuration = 0.5f;
  controller->turnSpeed = 45;  // a two-second turn after the bounce
  controller->SetState(FPVState::Land, LandState::LandData{engine::EulerDegrees({0, 90, 0})});
  EXPECT_FLOAT_EQ(land->BounceHeadAngles().x, 0.f);  // t = 0
  float elapsed = 0;
  for (int i = 0; i < 20; ++i) {
    Step();
    elapsed += kDt;
    ASSERT_NEAR(land->BounceHeadAngles().x, 8 * BounceOut(elapsed / 0.5f), 1e-3f) << "frame " << i;
  }
  Step(20);  // the bounce is over
  EXPECT_FLOAT_EQ(land->BounceHeadAngles().x, 8.f);
  Step();
  EXPECT_LT(engine::AngleBetween(eyeNode->LocalRotation(), engine::EulerDegrees({8, 0, 0})), 1e-3f);
  EXPECT_LT(eyeNode->Forward().y, 0.f);  // looking down
  EXPECT_EQ(controller->State(), FPVState::Land);
  ASSERT_TRUE(StepUntil([&] { return controller->State() == FPVState::Idle; }, 65 * 2 + 10));
  Step();
  EXPECT_GT(engine::AngleBetween(eyeNode->LocalRotation(), engine::kIdentity), 7.f);  // no snap on leaving
  // Idle lets go of the head: it levels at the controller's return speed, never in one frame.
  const float perFrame = controller->headReturnSpeed * kDt;
  engine::Quat before = eyeNode->LocalRotation();
  int frames = 0;
  while (eyeNode->LocalRotation() != engine::kIdentity && frames < 65) {
    Step();
    ++frames;
    ASSERT_LE(engine::AngleBetween(before, eyeNode->LocalRotation()), perFrame + 1e-3f) << "frame " << frames;
    before = eyeNode->LocalRotation();
  }
  EXPECT_EQ(eyeNode->LocalRotation(), engine::kIdentity);
  EXPECT_GE(frames, static_cast<int>(7.f / perFrame));
}

TEST_F(LandStateTest, ABounceOfNoDurationDipsToTheFullAngleAtOnce) {
  land->bounceHeadDuration = 0;
  controller->SetState(FPVState::Land, LandState::LandData{node->Rotation()});
  EXPECT_FLOAT_EQ(land->BounceHeadAngles().x, 7.5f);
  EXPECT_EQ(controller->State(), FPVState::Idle);
}

}  // namespace
