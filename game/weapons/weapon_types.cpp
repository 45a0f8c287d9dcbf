/*
 * Enters the weapon domain's types into the reflection registry: the kind enumeration, the weapon
 * type asset, the tuning records and the bank types, then the weapons, projectiles, controls,
 * manager and camera, many of them through registration functions of their own. The strings are
 * the names the types are registered under, so renaming a class must leave its string alone unless
 * the content changes too.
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
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_manager.h"
#include "game/weapons/weapon_data.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_type.h"

namespace Game {

void RegisterWeaponTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  // The values are listed by hand, so a new WeaponKind needs an entry here as well.
  engine::reflect::AddEnum<WeaponKind>(
      r, "WeaponKind",
      {{"CloseCombat", WeaponKind::CloseCombat}, {"Ranged", WeaponKind::Ranged}, {"Throwable", WeaponKind::Throwable}});
  Add<WeaponType>(r, "WeaponType");
  // Each record is added after the one its Reflect names as the base.
  Add<WeaponData>(r, "WeaponData");
  Add<WeaponWithProjectileData>(r, "WeaponWithProjectileData");
  Add<RangedWeaponData>(r, "RangedWeaponData");
  Add<ThrowableWeaponData>(r, "ThrowableWeaponData");
  Add<Weapon>(r, "Weapon");
  Add<WeaponScriptableData>(r, "WeaponScriptableData");
  Add<WeaponScriptableEvent>(r, "WeaponScriptableEvent");
  Add<WeaponScriptableDataListener>(r, "WeaponScriptableDataListener");
  Add<WeaponScriptableEventListener>(r, "WeaponScriptableEventListener");
  // These two are templates over the weapon handle and have no class name of their own, so the
  // strings supply one.
  Add<Data::DataPreprocessor<engine::Handle<Weapon>>>(r, "WeaponDataPreprocessor");
  Add<Data::DataInitialisation<engine::Handle<Weapon>>>(r, "WeaponDataInitialisation");
  RegisterRangedWeaponTypes(r);
  RegisterProjectileTypes(r);
  RegisterThrowableTypes(r);
  RegisterThrowableControlsTypes(r);
  RegisterCloseCombatTypes(r);
  RegisterCloseCombatControlsTypes(r);
  RegisterWeaponManagerTypes(r);
  Add<UI::UIScreenInput>(r, "UIScreenInput");
  Add<RifleControlsBase>(r, "RifleControlsBase");
  Add<RifleControlsAim>(r, "RifleControlsAim");
  Add<RifleControlsTap>(r, "RifleControlsTap");
  Add<SniperControls>(r, "SniperControls");
  RegisterFPVCameraTypes(r);
}

}  // namespace Game
