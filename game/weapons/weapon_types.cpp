/*
 * Gathers the registration of the weapon domain's components in one call, so start-up code needs
 * to know a single function. Most groups bring their own register function, and the rest are added
 * here by name.
 */
#include "game/weapons/weapon_types.h"

#include "engine/reflect/builder.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/close_combat_weapon.h"
#include "game/weapons/controls/close_combat_weapon_controls.h"
#include "game/weapons/controls/rifle_controls.h"
#include "game/weapons/controls/sniper_controls.h"
#include "game/weapons/controls/throwable_weapon_controls.h"
#include "game/weapons/controls/ui_screen_input.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_manager.h"

namespace Game {

void RegisterWeaponTypes(engine::reflect::Registry& r) {
  RegisterRangedWeaponTypes(r);
  RegisterThrowableTypes(r);
  RegisterThrowableControlsTypes(r);
  RegisterCloseCombatTypes(r);
  RegisterCloseCombatControlsTypes(r);
  RegisterWeaponManagerTypes(r);
  // These types are added directly, each under the string given here. UIScreenInput is registered
  // without its UI namespace, so a lookup by name must leave it out too.
  engine::reflect::Add<UI::UIScreenInput>(r, "UIScreenInput");
  engine::reflect::Add<RifleControlsBase>(r, "RifleControlsBase");
  engine::reflect::Add<RifleControlsAim>(r, "RifleControlsAim");
  engine::reflect::Add<RifleControlsTap>(r, "RifleControlsTap");
  engine::reflect::Add<SniperControls>(r, "SniperControls");
  RegisterFPVCameraTypes(r);
}

}  // namespace Game
