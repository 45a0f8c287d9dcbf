/*
 * Makes the damage types known to the reflection registry under their string names, in one call
 * that also runs the separate registration functions of the effects and the input detector.
 */
#include "game/damage/damage_types.h"

#include "engine/reflect/builder.h"
#include "game/damage/damageable_events.h"
#include "game/damage/dead_zone.h"
#include "game/damage/give_currency_on_killed.h"
#include "game/damage/damage_modifiers.h"
#include "game/damage/damage_system_events.h"
#include "game/damage/damage_type.h"
#include "game/damage/damageable.h"
#include "game/damage/damageable_event.h"
#include "game/damage/damageable_input_detector.h"
#include "game/damage/effects/damage_effects.h"
#include "game/damage/health.h"

namespace Game {

void RegisterDamageTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  RegisterDamageEffectTypes(r);
  Add<DamageType>(r, "DamageType");
  Add<Health>(r, "Health");
  Add<Damageable>(r, "Damageable");
  // The abstract-looking base goes in ahead of DamageWeaknessModifier, whose Reflect names it as
  // its base. The plain interfaces, such as IDamageModifier, have no Reflect and are not added.
  Add<DamageModifierBase>(r, "DamageModifierBase");
  Add<DamageWeaknessModifier>(r, "DamageWeaknessModifier");
  Add<DamageSystemEvents>(r, "DamageSystemEvents");
  Add<DamageableScriptableEvent>(r, "DamageableScriptableEvent");
  Add<DamageableScriptableEventListener>(r, "DamageableScriptableEventListener");
  Add<DamageableEvents>(r, "DamageableEvents");
  Add<DeadZone>(r, "DeadZone");
  Add<GiveCurrencyOnKilled>(r, "GiveCurrencyOnKilled");
  RegisterDamageableInputDetectorTypes(r);
}

}  // namespace Game
