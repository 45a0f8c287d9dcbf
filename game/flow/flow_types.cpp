#include "game/flow/flow_types.h"

#include "engine/reflect/builder.h"
#include "game/flow/creatives_showcase.h"
#include "game/flow/default_frame_rate.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_helper.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/splash_screen_controller.h"
#include "game/flow/state_machine.h"
#include "game/flow/ui_flow_buttons.h"
#include "game/enemies/behaviours/close_combat_enemy_behaviour.h"
#include "game/enemies/enemy.h"
#include "game/monetisation/creatives_set_level_theme_per_weapon.h"
#include "game/weapons/controls/close_combat_weapon_controls.h"
#include "game/weapons/weapon_manager.h"

namespace Game {

namespace {
// The weapons a level offers: its own list when it overrides them, else the game's.
const std::vector<WeaponType*>* ReferenceWeaponTypes() {
  if (Level* level = Level::Current(); level && level->OverrideWeaponTypes()) return &level->AllowedWeaponTypes();
  if (GameParams* params = GameParams::Instance()) return &params->PlayerWeapons();
  return nullptr;
}
// An enemy's skin for its start behaviour, from the game's enemy overrides for the
// theme of the level being played.
engine::Asset* EnemySkinOverride(EnemyBehaviourType type) {
  GameParams* params = GameParams::Instance();
  if (!params) return nullptr;
  LevelManager* levels = LevelManager::Instance();
  return params->GetEnemySkin(type, levels ? levels->CurrentTheme() : nullptr);
}
// The creatives' switch: the game parameters' theme for the weapon, into the level manager.
void SetLevelThemeByWeapon(const WeaponType* weaponType) {
  GameParams* params = GameParams::Instance();
  LevelManager* levels = LevelManager::Instance();
  if (params && levels) levels->SetLevelTheme(params->GetLevelThemeByWeapon(weaponType));
}
// The close-combat distances: the game parameters' when the game has them.
float CloseCombatDistance(float own) {
  GameParams* params = GameParams::Instance();
  return params ? params->CloseCombatDistance() : own;
}
float CloseCombatWeaponDistance(float own) {
  GameParams* params = GameParams::Instance();
  return params ? params->CloseCombatWeaponDistance() : own;
}
}  // namespace

void RegisterFlowTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  // The folders below ask the flow through these: the offered weapons, the enemy skins and
  // the close-combat distances.
  WeaponManager::SetReferenceTypesSource(&ReferenceWeaponTypes);
  Enemy::SetSkinOverrideSource(&EnemySkinOverride);
  Creatives::CreativesSetLevelThemePerWeapon::SetThemeSwitch(&SetLevelThemeByWeapon);
  CloseCombatEnemyBehaviour::SetDistanceSource(&CloseCombatDistance);
  CloseCombatWeaponControls::SetWeaponDistanceSource(&CloseCombatWeaponDistance);
  RegisterStateMachineTypes(r);
  RegisterGameManagerTypes(r);
  Add<Level>(r, "Level");
  Add<LevelTransition>(r, "LevelTransition");
  RegisterGameParamsTypes(r);
  Add<LevelManager>(r, "LevelManager");
  Add<SplashScreenController>(r, "SplashScreenController");
  Add<LevelHelper>(r, "LevelHelper");
  RegisterFlowButtonTypes(r);
  Add<CreativesShowcase>(r, "CreativesShowcase");
}

}  // namespace Game
