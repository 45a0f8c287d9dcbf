// The jump state: one hop timed by the jump speed, the head tilt along its curve,
// and the way out through the land state or straight to idle.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/game/player/player_rig.h"

namespace {

using namespace Game;
using Game::FPVControllerStates::JumpState;

class JumpStateTest : public gametest::PlayerRig {
 protected:
  JumpStateTest() {
    BuildPlayer();
    controller->jumpSpeed = 5;
    controller->jumpPower = 1;
    controller->turnSpeed = 90;
    landing->AddOnInvoked(Data::Callback<>::Function([](void* n) { ++*static_cast<int*>(n); }, &landings));
  }
  int landings = 0;
};

TEST_F(JumpStateTest, AJumpWithoutLandingHopsOnceAndEndsOnTheDestinationAfterDistanceOverJumpSpeed) {
  TraceRun();
  jump->useLand = false;
  engine::Node* ledge = Point("Ledge", {0, 3, 4});  // five units away
  auto h = Run(controller->JumpTo(ledge, engine::Ease::Linear));
  Step(32);  // half way: above the straight path
  EXPECT_GT(node->Position().y, 1.5f + 0.5f);
  EXPECT_NEAR(SecondsUntilDone(h) + 32 * kDt, 1.f, 3 * kDt);
  EXPECT_NEAR(glm::length(node->Position() - ledge->Position()), 0.f, 1e-5f);
  EXPECT_EQ(landings, 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"state Jump entered", "state Idle entered"}));
}

TEST_F(JumpStateTest, TheHeadTiltsUpAlongItsCurveOnlyWhenAsked) {
  jump->useLand = false;
  jump->useHeadAngleChange = true;
  jump->headAngleAmount = 10;
  jump->headAngleCurve = engine::Curve::Linear(0, 0, 1, 1);
  Run(controller->JumpTo(Point("Ledge", {0, 0, 10}), engine::Ease::Linear));  // two seconds
  Step(65);
  const float share = jump->StateTime() / 2.f;
  EXPECT_NEAR(jump->FollowRotationAngles().x, -10.f * share, 0.2f);
  EXPECT_LT(engine::AngleBetween(controller->FollowRotation, engine::EulerDegrees(jump->FollowRotationAngles())), 0.2f);
  Step();
  EXPECT_LT(engine::AngleBetween(eyeNode->LocalRotation(), engine::EulerDegrees({-10.f * share, 0, 0})), 0.4f);
  EXPECT_GT(eyeNode->Forward().y, 0.f);  // looking up

  controller->Halt();
  jump->useHeadAngleChange = false;
  Run(controller->JumpTo(Point("Back", {0, 0, 0}), engine::Ease::Linear));
  // The head the halted jump held levels itself, then stays level through this jump.
  EXPECT_TRUE(StepUntil([&] { return eyeNode->LocalRotation() == engine::kIdentity; }, 30));
  for (int i = 0; i < 60; ++i) {
    Step();
    ASSERT_LT(engine::AngleBetween(eyeNode->LocalRotation(), engine::kIdentity), 1e-4f);
  }
}

TEST_F(JumpStateTest, AJumpWithLandingGoesThroughLandThenIdleAndRaisesTheLandingOnce) {
  TraceRun();
  jump->useLand = true;
  land->bounceHeadDuration = 0.5f;
  engine::Node* ledge = Point("Ledge", {0, 0, 5}, 90);
  auto h = Run(controller->JumpTo(ledge, engine::Ease::Linear));
  // One second of jump, the half-second bounce, then the 90 degree turn at 90 per second.
  EXPECT_NEAR(SecondsUntilDone(h), 1.f + 0.5f + 1.f, 4 * kDt);
  EXPECT_EQ(landings, 1);
  EXPECT_LT(engine::AngleBetween(node->Rotation(), ledge->Rotation()), 0.01f);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"state Jump entered", "state Land entered", "state Idle entered"}));
  EXPECT_EQ(controller->FollowRotation, engine::kIdentity);
}

TEST_F(JumpStateTest, AJumpToWhereThePlayerStandsIsInstantButStillLandsAndTurns) {
  jump->useLand = true;
  auto h = Run(controller->JumpTo(Point("Here", {0, 0, 0}, 45), engine::Ease::Linear));
  EXPECT_EQ(controller->State(), FPVState::Land);
  EXPECT_NEAR(SecondsUntilDone(h), 0.5f + 0.5f, 3 * kDt);
  EXPECT_EQ(landings, 1);
}

TEST_F(JumpStateTest, AJumpOrLandingEnteredWithTheWrongRecordGoesStraightBackToIdle) {
  controller->SetState(FPVState::Jump, JumpState::JumpData{}.Rotation);
  EXPECT_EQ(controller->State(), FPVState::Idle);
  controller->SetState(FPVState::Land, JumpState::JumpData{});
  EXPECT_EQ(controller->State(), FPVState::Idle);
  EXPECT_EQ(landings, 1);  // the landing is raised even so
}

}  // namespace
