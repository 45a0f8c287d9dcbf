#pragma once
// The data-bank event that carries a damageable (inflicted damage, resisted
// damage, held and released under the finger) and its listener component.

#include "game/damage/damageable.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game {

class DamageableScriptableEvent : public Data::ScriptableEvent<Damageable*> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DamageableScriptableEvent>& t);
};

// Raises onRaised with the damageable of every raise.
class DamageableScriptableEventListener
    : public Data::ObjectScriptableEventListener<Damageable, DamageableScriptableEvent> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<DamageableScriptableEventListener>& t);
};

}  // namespace Game
