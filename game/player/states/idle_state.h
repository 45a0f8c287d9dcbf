#pragma once
// Rest: the head level and the look-at offset cleared.

#include "game/player/fpv_controller_state.h"

namespace Game::FPVControllerStates {

class IdleState : public FPVControllerState {
 public:
  FPVState State() const override { return FPVState::Idle; }
  void OnEnterState(FPVControllerState* previousState, const StateData& data) override;
  static void Reflect(engine::reflect::TypeBuilder<IdleState>& t);
};

}  // namespace Game::FPVControllerStates
