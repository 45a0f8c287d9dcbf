/*
 * Entering rest clears what an earlier state set on the controller's head rotation and look-at
 * offset.
 */
#include "game/player/states/idle_state.h"

#include "engine/reflect/builder.h"
#include "game/player/fpv_controller.h"

namespace Game::FPVControllerStates {

void IdleState::OnEnterState(FPVControllerState* previousState, const StateData& data) {
  FPVControllerState::OnEnterState(previousState, data);
  if (FPVController* c = Controller()) {
    // Identity makes the controller's Update level the head gradually, not at once.
    c->FollowRotation = engine::kIdentity;
    c->LookAtOffset = engine::Vec3(0);
  }
}

void IdleState::Reflect(engine::reflect::TypeBuilder<IdleState>& t) { t.Base<FPVControllerState>(); }

}  // namespace Game::FPVControllerStates
