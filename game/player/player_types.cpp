/*
 * Adds the player's state enum and component types to the reflection registry under their string
 * names, leaving the camera shake and free-roam types to their own functions.
 */
#include "game/player/player_types.h"

#include "engine/reflect/builder.h"
#include "game/player/camera_shake_data.h"
#include "game/player/fpv_controller.h"
#include "game/player/fpv_controller_state.h"
#include "game/player/node_velocity.h"
#include "game/player/player.h"
#include "game/player/player_controller.h"
#include "game/player/states/idle_state.h"
#include "game/player/states/jump_state.h"
#include "game/player/states/land_state.h"
#include "game/player/states/move_state.h"

namespace Game {

void RegisterPlayerTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using S = FPVState;
  // Names are paired with enumerators by hand, so a new FPVState value needs its own entry here.
  engine::reflect::AddEnum<S>(r, "FPVState",
                              {{"Idle", S::Idle}, {"Run", S::Run}, {"Jump", S::Jump}, {"Land", S::Land}});
  Add<NodeVelocity>(r, "NodeVelocity");
  // JumpState's reflection names this as its base type; it is registered ahead of it here.
  Add<FPVControllerState>(r, "FPVControllerState");
  Add<FPVControllerStates::IdleState>(r, "IdleState");
  Add<FPVControllerStates::MoveState>(r, "MoveState");
  Add<FPVControllerStates::JumpState>(r, "JumpState");
  Add<FPVControllerStates::LandState>(r, "LandState");
  Add<FPVController>(r, "FPVController");
  Add<Player>(r, "Player");
  RegisterCameraShakeTypes(r);
  RegisterFreeRoamTypes(r);
}

}  // namespace Game
