#pragma once
// Running to a waypoint while turning to face it, then taking its rotation.
// Drives the "Running" and "RunningNormalizedSpeed" animation parameters.

#include "game/player/fpv_controller_state.h"

namespace Game::FPVControllerStates {

class MoveState : public FPVControllerState {
 public:
  struct MoveData {
    engine::Vec3 Destination{0};
    engine::Quat Rotation{1, 0, 0, 0};  // taken on arrival
    float MoveSpeed = 5;
    engine::Ease Ease = engine::Ease::OutQuad;
  };

  FPVState State() const override { return FPVState::Run; }
  // Without a move record there is nothing to run: back to Idle at once.
  void OnEnterState(FPVControllerState* previousState, const StateData& data) override;
  void OnUpdate() override;
  void OnExitState() override;
  static void Reflect(engine::reflect::TypeBuilder<MoveState>& t);
};

}  // namespace Game::FPVControllerStates
