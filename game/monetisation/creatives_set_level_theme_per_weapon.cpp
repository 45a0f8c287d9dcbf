/*
 * Passes the held weapon's type to a switch function installed from outside, once on Awake and
 * again whenever the weapon data reports a change. The switch is shared by the instances, and one
 * installed after Awake is not called until the next weapon change.
 */
#include "game/monetisation/creatives_set_level_theme_per_weapon.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_events.h"

namespace Game::Creatives {

namespace {
// A function-local static is built on first use, so the switch can be installed before any
// component exists.
CreativesSetLevelThemePerWeapon::ThemeSwitch& Switch() {
  static CreativesSetLevelThemePerWeapon::ThemeSwitch themeSwitch;
  return themeSwitch;
}
}  // namespace

void CreativesSetLevelThemePerWeapon::SetThemeSwitch(ThemeSwitch themeSwitch) { Switch() = std::move(themeSwitch); }

void CreativesSetLevelThemePerWeapon::Awake() {
  if (!currentWeapon) {
    engine::log::Error("CreativesSetLevelThemePerWeapon on '{}': no currentWeapon set; the theme stays",
                       GetNode()->Name());
    return;
  }
  _currentWeaponSubscription =
      currentWeapon->SubscribeOnValueChange<&CreativesSetLevelThemePerWeapon::WeaponChanged>(this);
  // Applies the weapon already held, without waiting for a change.
  OnWeaponChanged(currentWeapon->WeaponValue());
}

void CreativesSetLevelThemePerWeapon::WeaponChanged(const engine::Handle<Weapon>& weapon) {
  OnWeaponChanged(weapon.Get());
}

void CreativesSetLevelThemePerWeapon::OnWeaponChanged(Weapon* weapon) {
  // Calling an empty std::function would throw, so an uninstalled switch is skipped.
  if (!weapon || !Switch()) return;
  Switch()(weapon->GetWeaponType());
}

void CreativesSetLevelThemePerWeapon::Reflect(engine::reflect::TypeBuilder<CreativesSetLevelThemePerWeapon>& t) {
  t.Base<engine::Component>()
      .Field<&CreativesSetLevelThemePerWeapon::currentWeapon>("currentWeapon")
      .Reads()
      .Method<&CreativesSetLevelThemePerWeapon::OnWeaponChanged>("OnWeaponChanged");
}

}  // namespace Game::Creatives
