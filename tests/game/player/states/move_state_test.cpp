// The run state: the run and its facing turn, the turn to the waypoint's rotation
// on arrival, and the run animation's parameters.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "tests/game/player/player_rig.h"

namespace {

using namespace Game;
using Game::FPVControllerStates::MoveState;

// The player rig with an animator on a child node, so a test can read back the parameters that the
// run state writes.
class MoveStateTest : public gametest::PlayerRig {
 protected:
  MoveStateTest() {
    // Made without OnEnable, then given its parameters, its single layer and its one state before
    // SetController receives it.
    animatorController = MakeAsset<engine::AnimatorController>("Hands", false);
    engine::AnimatorParameter running;
    running.name = "Running";
    running.type = engine::ParameterType::Bool;
    engine::AnimatorParameter normalized;
    normalized.name = "RunningNormalizedSpeed";
    normalized.type = engine::ParameterType::Float;
    animatorController->parameters = {running, normalized};
    animatorController->layers.emplace_back();
    animatorController->layers.back().states.emplace_back();
    animatorController->layers.back().states.back().name = "Idle";
    BuildPlayer();
    animator = node->CreateChild("Hands")->AddComponent<engine::Animator>();
    animator->SetController(animatorController);
  }
  float Normalized() const { return animator->GetFloat("RunningNormalizedSpeed"); }

  engine::AnimatorController* animatorController = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(MoveStateTest, TheRunAnimationFollowsTheForwardSpeedAndIsResetOnLeaving) {
  // Ten units leave the run still under way after the 30 frames stepped below.
  auto h = Run(controller->MoveTo(Point("Far", {0, 0, 10}), engine::Ease::Linear));
  Step(30);
  EXPECT_TRUE(animator->GetBool("Running"));
  EXPECT_NEAR(Normalized(), 1.f, 0.01f);
  SecondsUntilDone(h);
  EXPECT_FALSE(animator->GetBool("Running"));
  // Leaving resets the normalized speed to 1, not to 0; only the bool goes false.
  EXPECT_FLOAT_EQ(Normalized(), 1.f);

  // Standing still in the run state (the arrival turn only): no run speed.
  controller->turnSpeed = 10;
  // The destination is the player's own position, so only the arrival turn remains: 90 degrees at
  // 10 per second is nine seconds, and 30 frames cover less than half of one.
  Run(controller->MoveTo(Point("Here", node->Position(), 90), engine::Ease::Linear));
  Step(30);
  EXPECT_EQ(controller->State(), FPVState::Run);
  EXPECT_FLOAT_EQ(Normalized(), 0.f);
}

TEST_F(MoveStateTest, ArrivingEndsTheFacingTurnSoTheBodyTakesTheWaypointsRotation) {
  controller->turnSpeed = 10;  // facing the destination would take nine seconds
  // The waypoint lies along +X while the player faces +Z, hence a 90 degree facing turn. Finishing
  // in under nine seconds shows that arrival cut it short.
  engine::Node* aside = Point("Aside", {1, 0, 0}, 0);
  auto h = Run(controller->MoveTo(aside, engine::Ease::Linear));
  const float seconds = SecondsUntilDone(h);
  EXPECT_GT(seconds, 0.2f);
  EXPECT_LT(seconds, 9.f);
  EXPECT_LT(engine::AngleBetween(node->Rotation(), aside->Rotation()), 0.01f);
  EXPECT_EQ(node->Position(), aside->Position());
}

TEST_F(MoveStateTest, EnteringTheRunWithoutAMoveRecordGoesBackToIdle) {
  controller->SetState(FPVState::Run, std::string("not a move"));
  EXPECT_EQ(controller->State(), FPVState::Idle);
  // The previous state being the run state shows that it was really entered and then left, not
  // refused beforehand.
  EXPECT_EQ(controller->CurrentState()->PreviousState(), move);
}

}  // namespace
