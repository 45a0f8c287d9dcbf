// The first-person controller: the state switch, moves and turns timed by speed
// and turn speed, the forced idle of an inactive controller, what it publishes
// every frame, the velocity probe, and the player's warp and game phases.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "tests/game/player/player_rig.h"

namespace {

using namespace Game;
using Game::FPVControllerStates::MoveState;

class FPVControllerTest : public gametest::PlayerRig {
 protected:
  // The player is built along with the fixture, so each test starts from a fresh, idle one.
  FPVControllerTest() { BuildPlayer(); }
  float Yaw() const { return node->EulerAngles().y; }
};

TEST_F(FPVControllerTest, StartsInItsDefaultStateWithEveryStateComponentDisabledButThatOne) {
  EXPECT_EQ(controller->State(), FPVState::Idle);
  EXPECT_TRUE(idle->Enabled());
  EXPECT_FALSE(move->Enabled() || jump->Enabled() || land->Enabled());
  EXPECT_EQ(camera->NodeValue(), eyeNode);
  EXPECT_EQ(lookAtValue->NodeValue(), lookAt);
}

// A second request for the state already running changes nothing: the component stays the same and
// its record still holds the first destination, z = 100, not x = 50.
TEST_F(FPVControllerTest, ARequestForTheRunningStateIsDroppedWithItsRecord) {
  MoveState::MoveData far{{0, 0, 100}, engine::kIdentity, 5, engine::Ease::Linear};
  MoveState::MoveData other{{50, 0, 0}, engine::kIdentity, 5, engine::Ease::Linear};
  controller->SetState(FPVState::Run, far);
  FPVControllerState* entered = controller->CurrentState();
  controller->SetState(FPVState::Run, other);
  EXPECT_EQ(controller->CurrentState(), entered);
  // The cast throws if the record holds another type, so this also checks that the state keeps the
  // MoveData it was given.
  EXPECT_EQ(std::any_cast<MoveState::MoveData>(entered->Data()).Destination, far.Destination);
  EXPECT_EQ(entered->PreviousState(), idle);
}

TEST_F(FPVControllerTest, AStateWithoutAComponentIsRefusedAndTheControllerStaysWhereItIs) {
  // The rig's `jump` pointer dangles from here on and must not be used in the rest of this test.
  engine->DestroyImmediate(jump);
  engine::log::Capture capture;
  // A value for which no component exists. The controller must log an error and keep its state
  // instead of entering nothing.
  controller->SetState(static_cast<FPVState>(7));
  EXPECT_EQ(controller->State(), FPVState::Idle);
  EXPECT_TRUE(capture.Contains("no state component", engine::log::Level::Error));
  // A jump with no jump state: the routine does not hang waiting for an idle that never left.
  auto h = Run(controller->JumpTo(Point("P", {0, 0, 3}), engine::Ease::Linear));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(FPVControllerTest, AMoveTakesItsDistanceOverTheSpeedThenTheControllerIsIdle) {
  TraceRun();
  engine::Node* target = Point("Target", {0, 0, 10});
  auto h = Run(controller->MoveTo(target, engine::Ease::Linear));
  EXPECT_EQ(controller->State(), FPVState::Run);
  Step(64);  // about one second: half way
  // With linear easing, half the time is half the way: 10 units at speed 5 take 2 seconds, so
  // after about one second z is near 5.
  EXPECT_NEAR(node->Position().z, 5.f, 0.1f);
  // SecondsUntilDone counts from this call, so the 64 frames already stepped are added back.
  const float seconds = SecondsUntilDone(h) + 64 * kDt;
  EXPECT_NEAR(seconds, 10.f / 5.f, 3 * kDt);
  // Compared exactly, so the move has to end on the target itself and not merely close to it.
  EXPECT_EQ(node->Position(), target->Position());
  EXPECT_EQ(controller->State(), FPVState::Idle);
  // Just two entries: nothing else is entered between the run and the idle. TraceRun has to come
  // before the move for them to be heard.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"state Run entered", "state Idle entered"}));
}

TEST_F(FPVControllerTest, AMoveToTheNodeItStandsOnTakesNoTimeThenTurnsToTheNodesRotation) {
  // In degrees per second, so the quarter turn below takes 90 / 90 = 1 second.
  controller->turnSpeed = 90;
  // Same place, same rotation: over before the routine is first resumed.
  auto same = Run(controller->MoveTo(Point("Here", {0, 0, 0}), engine::Ease::Linear));
  EXPECT_FALSE(same.IsRunning());
  EXPECT_EQ(controller->State(), FPVState::Idle);
  // Same place, turned: only the turn to the node's rotation takes time.
  auto turned = Run(controller->MoveTo(Point("Turned", {0, 0, 0}, 90), engine::Ease::Linear));
  EXPECT_NEAR(SecondsUntilDone(turned), 1.f, 3 * kDt);
  EXPECT_NEAR(Yaw(), 90.f, 0.01f);
}

TEST_F(FPVControllerTest, TurnsTakeTheirAngleOverTheTurnSpeed) {
  struct Case {
    float from, to, turnSpeed, seconds;
  };
  // The time is the shortest angle over the turn speed. From 350 to 20 is 30 degrees through zero,
  // and 30 / 15 = 2 seconds; the long way round, 330 degrees, would take 22.
  const Case cases[] = {{0, 90, 10, 9}, {0, 0, 10, 0}, {350, 20, 15, 2}, {0, 180, 90, 2}};
  for (const Case& c : cases) {
    controller->turnSpeed = c.turnSpeed;
    node->SetEulerAngles({0, c.from, 0});
    auto h = Run(controller->TurnTowards(engine::EulerDegrees({0, c.to, 0}), engine::Ease::Linear));
    if (c.seconds == 0) {
      EXPECT_FALSE(h.IsRunning()) << "a turn to the current rotation ends at once";
      continue;
    }
    EXPECT_NEAR(SecondsUntilDone(h), c.seconds, 2 * kDt) << c.from << " to " << c.to;
    EXPECT_LT(engine::AngleBetween(node->Rotation(), engine::EulerDegrees({0, c.to, 0})), 0.01f);
  }
}

TEST_F(FPVControllerTest, AnInactiveControllerIsIdleOnTheNextFrameAndTheMoveRoutineEnds) {
  // 20 units at speed 5 need 4 seconds, so after ten frames the routine can only have ended
  // because the controller was forced idle.
  auto h = Run(controller->MoveTo(Point("Far", {0, 0, 20}), engine::Ease::Linear));
  Step(10);
  controller->active = false;
  Step();
  EXPECT_EQ(controller->State(), FPVState::Idle);
  EXPECT_FALSE(h.IsRunning());
  Step(10);
  EXPECT_EQ(controller->State(), FPVState::Idle);
}

TEST_F(FPVControllerTest, ANewerJumpStopsWhatIsLeftOfAnEarlierMove) {
  auto first = Run(controller->MoveTo(Point("Far", {0, 0, 20}), engine::Ease::Linear));
  Step(5);
  controller->active = false;  // forced idle; the move itself runs on
  Step(5);
  // At speed 5 the first five frames cover about 0.4 units and all ten about 0.8. Being past 0.6
  // shows that the motion went on after the controller became idle.
  EXPECT_GT(node->Position().z, 0.6f);
  controller->active = true;
  jump->useLand = false;
  engine::Node* ledge = Point("Ledge", {3, 0, 0});
  // The ledge is about 3 units away, and 3 / 0.5 = 6 seconds. The earlier move needs 4 seconds in
  // all, so the five seconds stepped below end after it but before the landing.
  controller->jumpSpeed = 0.5f;  // a six-second jump, well past the move's end
  auto second = Run(controller->JumpTo(ledge, engine::Ease::Linear));
  // Starting the jump ends the older routine at once, before any further frame.
  EXPECT_FALSE(first.IsRunning());
  const float startZ = node->Position().z;
  Step(65 * 5);  // past the end of the move
  EXPECT_EQ(controller->State(), FPVState::Jump);
  // Had the earlier move gone on, z would have grown towards 20 instead of falling to the ledge's
  // 0.
  EXPECT_LT(node->Position().z, startZ);  // heading for the ledge, not dragged on towards the move's end
  EXPECT_GT(SecondsUntilDone(second), 0.5f);
  EXPECT_NEAR(glm::length(node->Position() - ledge->Position()), 0.f, 1e-4f);
}

TEST_F(FPVControllerTest, TheLookAtNodeSitsOneRadiusAheadAtEyeHeightShiftedByTheOffset) {
  node->SetPosition({2, 1, 3});
  node->SetEulerAngles({0, 90, 0});
  controller->LookAtOffset = {0, 0.5f, 0};
  Step(2);  // the first frame publishes the eye height the second one reads
  // A yaw of 90 turns forward into world +X, so with the rig's radius of 0.4 and eye height of
  // 1.65 the expected point is (2.4, 3.15, 3).
  const engine::Vec3 expected = engine::Vec3(2, 1, 3) + engine::Vec3(1, 0, 0) * 0.4f + engine::Vec3(0, 1.65f + 0.5f, 0);
  EXPECT_NEAR(glm::length(lookAt->Position() - expected), 0.f, 1e-4f);
  EXPECT_LT(engine::AngleBetween(lookAt->Rotation(), node->Rotation()), 0.01f);
  // The published position is the node's own, without the eye height or the look-at offset.
  EXPECT_EQ(position->Value(), engine::Vec3(2, 1, 3));
  EXPECT_FLOAT_EQ(eyes->Value(), 1.65f);
}

TEST_F(FPVControllerTest, TheCameraNodeTakesTheFollowRotationEveryFrame) {
  controller->FollowRotation = engine::EulerDegrees({-7.5f, 0, 0});
  Step();
  EXPECT_LT(engine::AngleBetween(eyeNode->LocalRotation(), controller->FollowRotation), 0.01f);
}

TEST_F(FPVControllerTest, TheVelocityProbeMeasuresTheLastFrameInWorldAndLocalAxes) {
  node->SetEulerAngles({0, 90, 0});  // local forward is world +X
  Step();
  EXPECT_EQ(probe->velocity, engine::Vec3(0));  // nothing to compare with yet
  // Scaled by the frame time, so the probe has to divide by it to get back 3 units per second.
  // Along local forward that is (0, 0, 3).
  node->SetPosition(node->Position() + engine::Vec3(3, 0, 0) * kDt);
  Step();
  EXPECT_NEAR(glm::length(probe->velocity - engine::Vec3(3, 0, 0)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::length(probe->localVelocity - engine::Vec3(0, 0, 3)), 0.f, 1e-3f);
  EXPECT_EQ(controller->LocalVelocity(), probe->localVelocity);
  // The next frame has no duration to divide by, and the probe must give zero rather than keep the
  // last velocity or produce an invalid one.
  engine->GetTime().timeScale = 0;
  Step();
  EXPECT_EQ(probe->velocity, engine::Vec3(0));  // a frozen frame moved nothing
}

TEST_F(FPVControllerTest, AWarpPlacesThePlayerExactlyAndStopsTheMotionUnderWay) {
  Run(controller->MoveTo(Point("Far", {0, 0, 20}, 45), engine::Ease::Linear));
  Step(20);
  engine::Node* spawn = Point("Spawn", {5, 2, 5}, -90);
  player->Warp(spawn);
  // Long enough for any leftover of the move or its turn to pull the player off the spawn point.
  Step(120);
  EXPECT_EQ(node->Position(), spawn->Position());
  EXPECT_LT(engine::AngleBetween(node->Rotation(), spawn->Rotation()), 0.01f);
  EXPECT_EQ(controller->State(), FPVState::Idle);
  // Counts the tweens of the whole engine, so anything else in the rig that was tweening would
  // fail this too.
  EXPECT_EQ(engine::Tweens(*engine).ActiveCount(), 0u);
}

TEST_F(FPVControllerTest, TheMenuTakesTheControlsAndTheColliderAwayAndTheGameGivesThemBack) {
  // The phase callbacks are called directly, so this checks the player's own reaction without a
  // game manager changing state.
  player->OnMenuEnter();
  EXPECT_FALSE(controller->active);
  EXPECT_FALSE(collider->Enabled());
  player->OnGameEnter();
  EXPECT_TRUE(controller->active);
  EXPECT_TRUE(collider->Enabled());
  EXPECT_EQ(Player::Instance(), player);
}

// Leaves out BuildPlayer, so the test can put together a faulty player of its own.
class FPVControllerSetUp : public gametest::PlayerRig {};

TEST_F(FPVControllerSetUp, TwoStatesOfOneKindAreReportedAndTheFirstIsKept) {
  auto root = std::make_unique<engine::Node>("Player");
  auto* c = root->AddComponent<FPVController>();
  root->AddComponent<Game::FPVControllerStates::IdleState>();
  auto* first = root->CreateChild("A")->AddComponent<MoveState>();
  auto* second = root->CreateChild("B")->AddComponent<MoveState>();
  engine::log::Capture capture;
  // The capture starts after the components were added and still hears the error, so the states
  // are gathered when the tree joins the scene. The raw pointers stay valid because only ownership
  // of the root moves.
  mainScene->AddRoot(std::move(root));
  EXPECT_TRUE(capture.Contains("two Run states, on 'A' and 'B'", engine::log::Level::Error));
  EXPECT_EQ(c->StateComponent(FPVState::Run), first);
  // The spare state is disabled as well, so it cannot run beside the one the controller knows.
  EXPECT_FALSE(second->Enabled());
}

}  // namespace
