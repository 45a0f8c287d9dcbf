/*
 * Raises a weapon's fired event with the weapon itself as the argument, so listeners of a shared
 * event can tell which one fired, and reflects the base weapon's members.
 */
#include "game/weapons/weapon.h"

#include "engine/reflect/builder.h"
#include "game/weapons/weapon_events.h"

namespace Game {

using engine::reflect::TypeBuilder;

void Weapon::TriggerFired() {
  if (onWeaponFire) onWeaponFire->Invoke(this);
}

void Weapon::Reflect(TypeBuilder<Weapon>& t) {
  t.Base<engine::Component>()
      .Field<&Weapon::onWeaponFire>("onWeaponFire")
      .Writes()
      .Field<&Weapon::weaponType>("weaponType")
      .Field<&Weapon::model>("model")
      .Method<&Weapon::Initialize>("Initialize")
      .Method<&Weapon::TriggerFired>("TriggerFired");
}

}  // namespace Game
