/*
 * Reflects the weapon type's own fields on top of those of the damage type it derives from, so
 * content can set its kind, button art and hand animator triggers by name.
 */
#include "game/weapons/weapon_type.h"

#include "engine/reflect/builder.h"
#include "engine/ui/sprite.h"

namespace Game {

using engine::reflect::TypeBuilder;

void WeaponType::Reflect(TypeBuilder<WeaponType>& t) {
  t.Base<DamageType>()
      .Field<&WeaponType::kind>("kind")
      .Field<&WeaponType::icon>("icon")
      .Field<&WeaponType::iconSize>("iconSize")
      .Field<&WeaponType::background>("background")
      .Field<&WeaponType::enemyWeaknessBackground>("enemyWeaknessBackground")
      .Field<&WeaponType::equipAnimatorTrigger>("equipAnimatorTrigger")
      .Field<&WeaponType::throwAnimatorTrigger>("throwAnimatorTrigger");
}

}  // namespace Game
