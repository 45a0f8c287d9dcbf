/*
 * Passes a damageable on to one of two shared events, skipping an event that is unset.
 * Damageable::Damage calls TriggerDamage for each hit it lets through, then
 * TriggerDamageResistance if the modifiers lowered that hit.
 */
#include "game/damage/damage_system_events.h"

#include "engine/reflect/builder.h"
#include "game/damage/damageable_event.h"

namespace Game {

void DamageSystemEvents::TriggerDamage(Damageable* d) {
  if (onInflictedDamage) onInflictedDamage->Invoke(d);
}
void DamageSystemEvents::TriggerDamageResistance(Damageable* d) {
  if (onDamageResistance) onDamageResistance->Invoke(d);
}

void DamageSystemEvents::Reflect(engine::reflect::TypeBuilder<DamageSystemEvents>& t) {
  t.Base<engine::Component>()
      .Field<&DamageSystemEvents::keepAlive>("keepAlive")
      .Field<&DamageSystemEvents::onInflictedDamage>("onInflictedDamage")
      .Writes()
      .Field<&DamageSystemEvents::onDamageResistance>("onDamageResistance")
      .Writes();
}

}  // namespace Game
