/*
 * Fills the weakness badge once, on Awake, with the sprites of the weapon type named by the
 * modifier. Later changes of the weakness are not followed.
 */
#include "game/hud/ui_damageable_weakness.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "game/damage/damage_modifiers.h"
#include "game/enemies/enemy.h"
#include "game/weapons/weapon_type.h"

namespace Game::UI {

void UIDamageableWeakness::Awake() {
  DamageWeaknessModifier* m = weaknessModifier.Get();
  // The cast gives null for a missing weakness as well as for one that is not a WeaponType, so
  // both cases switch the whole badge node off.
  auto* type = m ? dynamic_cast<const WeaponType*>(m->Weakness()) : nullptr;
  if (!type) {
    GetNode()->SetActive(false);
    return;
  }
  if (engine::Image* i = icon.Get()) i->SetSprite(type->Icon());
  if (engine::Image* b = background.Get()) b->SetSprite(type->EnemyWeaknessBackground());
}

void UIDamageableWeakness::Reflect(engine::reflect::TypeBuilder<UIDamageableWeakness>& t) {
  t.Base<engine::Component>()
      .Field<&UIDamageableWeakness::weaknessModifier>("weaknessModifier")
      .Field<&UIDamageableWeakness::icon>("icon")
      .Field<&UIDamageableWeakness::background>("background");
}

}  // namespace Game::UI
