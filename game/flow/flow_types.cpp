#include "game/flow/flow_types.h"

#include "engine/reflect/builder.h"
#include "game/flow/default_frame_rate.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_helper.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/splash_screen_controller.h"
#include "game/flow/state_machine.h"

namespace Game {

void RegisterFlowTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  RegisterStateMachineTypes(r);
  RegisterGameManagerTypes(r);
  Add<Level>(r, "Level");
  Add<LevelTransition>(r, "LevelTransition");
  RegisterGameParamsTypes(r);
  Add<LevelManager>(r, "LevelManager");
  Add<SplashScreenController>(r, "SplashScreenController");
  Add<LevelHelper>(r, "LevelHelper");
}

}  // namespace Game
