#pragma once
// A jump to a waypoint in one hop while turning to face it, with an optional head
// tilt over the jump; lands through the land state or goes straight to Idle.

#include "engine/core/curve.h"
#include "game/player/fpv_controller_state.h"

namespace Game::FPVControllerStates {

class JumpState : public FPVControllerState {
 public:
  struct JumpData {
    engine::Vec3 Destination{0};
    engine::Quat Rotation{1, 0, 0, 0};  // taken on landing
    float JumpSpeed = 5;
    float JumpPower = 3;
    engine::Ease Ease = engine::Ease::Linear;
  };

  bool useLand = false;             // go through Land after the jump
  bool useHeadAngleChange = false;  // tilt the head during the jump
  float headAngleAmount = 7.5f;     // degrees at the curve's 1
  engine::Curve headAngleCurve = engine::Curve{{{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}}};  // over jump time 0..1

  FPVState State() const override { return FPVState::Jump; }
  // A record of another kind sends the controller straight back to Idle.
  void OnEnterState(FPVControllerState* previousState, const StateData& data) override;
  void OnUpdate() override;
  void OnExitState() override;
  // The working head pitch in Euler degrees (negative x looks up).
  engine::Vec3 FollowRotationAngles() const { return _followRotation; }
  static void Reflect(engine::reflect::TypeBuilder<JumpState>& t);

 private:
  static engine::Routine Jump(engine::Handle<JumpState> self, JumpData data);
  engine::Vec3 _followRotation{0};
};

}  // namespace Game::FPVControllerStates
