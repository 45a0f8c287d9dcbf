/*
 * Describes to reflection the event that carries a damageable and its listener component, so both
 * can be set up and called by name.
 */
#include "game/damage/damageable_event.h"

#include "engine/reflect/builder.h"

namespace Game {

void DamageableScriptableEvent::Reflect(engine::reflect::TypeBuilder<DamageableScriptableEvent>& t) {
  using S = Data::ScriptableEvent<Damageable*>;
  // Invoke is overloaded, without an argument and with a damageable, so each cast picks one; both
  // are registered under the same name.
  t.Base<Data::BaseScriptableEvent>()
      .Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke")
      .Method<static_cast<void (S::*)(Damageable* const&)>(&S::Invoke)>("Invoke")
      .Method<&S::InvokeWithNode>("InvokeWithNode")
      .Method<&S::InvokeWithObject>("InvokeWithObject");
}

void DamageableScriptableEventListener::Reflect(engine::reflect::TypeBuilder<DamageableScriptableEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&DamageableScriptableEventListener::m_event>("m_event")
      .Reads()
      .Field<&DamageableScriptableEventListener::onRaised>("onRaised");
}

}  // namespace Game
