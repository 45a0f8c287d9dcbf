#pragma once
// Landing: the landing event, a head dip that bounces out to its full angle, then
// the turn to the waypoint's rotation, then Idle (which levels the head).

#include "game/player/fpv_controller_state.h"

namespace Data {
template <class T>
class ScriptableEvent;
}

namespace Game::FPVControllerStates {

class LandState : public FPVControllerState {
 public:
  struct LandData {
    engine::Quat Rotation{1, 0, 0, 0};  // taken after landing
  };

  Data::ScriptableEvent<void>* onPlayerLanding = nullptr;  // raised on every landing
  float bounceHeadAngleAmount = 7.5f;                      // degrees the head dips (positive x looks down)
  float bounceHeadDuration = 0.5f;                         // seconds of the bounce

  FPVState State() const override { return FPVState::Land; }
  // Raises the landing event, then with a record of another kind goes straight to Idle.
  void OnEnterState(FPVControllerState* previousState, const StateData& data) override;
  void OnUpdate() override;
  void OnExitState() override;
  // The working head pitch in Euler degrees.
  engine::Vec3 BounceHeadAngles() const { return _bounceHeadRotation; }
  static void Reflect(engine::reflect::TypeBuilder<LandState>& t);

 private:
  static engine::Routine Bounce(engine::Handle<LandState> self, engine::Quat rotation);
  engine::Vec3 _bounceHeadRotation{0};
};

}  // namespace Game::FPVControllerStates
