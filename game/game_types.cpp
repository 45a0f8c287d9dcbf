// Every game type, registered bases first, after the engine's own.
#include "engine/reflect/builder.h"
#include "engine/animation/register.h"
#include "engine/physics/register.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/flow/default_frame_rate.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_helper.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/ui_flow_buttons.h"
#include "game/hud/hud_screens.h"
#include "game/flow/splash_screen_controller.h"
#include "game/flow/state_machine.h"
#include "game/damage/damage_system_events.h"
#include "game/foundation/databank/databank_types.h"
#include "game/foundation/pooling/pooling.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/foundation/helpers/physics_helpers.h"
#include "game/foundation/helpers/scene_components.h"
#include "game/foundation/helpers/scene_helpers.h"
#include "game/foundation/save/save_data.h"
#include "game/foundation/singletons/singletons.h"
#include "game/game.h"
#include "game/weapons/controls/ui_screen_input.h"
#include "game/kit/curtain_animation.h"
#include "game/kit/loading.h"
#include "game/kit/wallet.h"
#include "game/player/camera_shake_data.h"
#include "game/player/player_types.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_manager.h"
#include "game/waypoints/waypoint_types.h"

namespace Game {

namespace {
// The weapons a level offers: its own list when it overrides them, else the game's.
const std::vector<WeaponType*>* ReferenceWeaponTypes() {
  if (Level* level = Level::Current(); level && level->OverrideWeaponTypes()) return &level->AllowedWeaponTypes();
  if (GameParams* params = GameParams::Instance()) return &params->PlayerWeapons();
  return nullptr;
}
}  // namespace

void RegisterGameTypes(engine::reflect::Registry& r) {
  WeaponManager::SetReferenceTypesSource(&ReferenceWeaponTypes);
  using engine::reflect::Add;
  engine::reflect::RegisterSceneTypes(r);
  engine::reflect::RegisterRenderTypes(r);
  engine::reflect::RegisterPhysicsTypes(r);
  engine::reflect::RegisterUiTypes(r);
  engine::reflect::RegisterAnimationTypes(r);

  Data::RegisterDataBankTypes(r);
  Data::RegisterRayCastHitDataTypes(r);
  Data::RegisterSaveTypes(r);
  Utils::RegisterSingletonTypes(r);
  Utils::RegisterHelperTypes(r);
  Utils::RegisterSceneComponentTypes(r);
  Utils::RegisterPhysicsHelperTypes(r);
  Pooling::RegisterPoolingTypes(r);

  Add<Kit::CurtainAnimation>(r, "CurtainAnimation");
  Kit::RegisterLoadingTypes(r);
  Kit::RegisterWalletTypes(r);

  RegisterDamageTypes(r);
  RegisterWeaponTypes(r);
  RegisterWeaponManagerTypes(r);
  RegisterHudTypes(r);

  RegisterStateMachineTypes(r);
  RegisterGameManagerTypes(r);
  Add<Level>(r, "Level");
  Add<LevelTransition>(r, "LevelTransition");
  RegisterGameParamsTypes(r);
  Add<LevelManager>(r, "LevelManager");
  Add<SplashScreenController>(r, "SplashScreenController");
  Add<LevelHelper>(r, "LevelHelper");
  RegisterFlowButtonTypes(r);

  RegisterPlayerTypes(r);
  RegisterCameraShakeTypes(r);
  RegisterWaypointTypes(r);
  Add<UI::UIScreenInput>(r, "UIScreenInput");
}

}  // namespace Game
