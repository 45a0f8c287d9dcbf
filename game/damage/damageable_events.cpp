/*
 * Repeats the hits and kills of the nearest damageable, on this node or above, through the
 * component's own events. Awake makes both connections, or none if no damageable is found, and
 * keeps them in members.
 */
#include "game/damage/damageable_events.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"

namespace Game {

void DamageableEvents::Awake() {
  _damageable = GetNode()->GetComponentInParent<Damageable>(true);
  Damageable* d = _damageable.Get();
  if (!d) return;
  DamageableEvents* self = this;
  _damaged = d->onDamaged.Connect([self](const int32_t& dealt) { self->onDamaged.Invoke(dealt); });
  _killed = d->onKilled.Connect([self] { self->onKilled.Invoke(); });
}

void DamageableEvents::Reflect(engine::reflect::TypeBuilder<DamageableEvents>& t) {
  t.Base<engine::Component>()
      .Field<&DamageableEvents::onDamaged>("onDamaged")
      .Field<&DamageableEvents::onKilled>("onKilled");
}

}  // namespace Game
