/*
 * Reflects the current-weapon value, the weapon event and their listener components. Their
 * behaviour comes from the data-bank templates, and the functions here give the members for the
 * weapon type the names that content binds to.
 */
#include "game/weapons/weapon_events.h"

#include "engine/reflect/builder.h"

namespace Game {

using engine::reflect::TypeBuilder;

void WeaponScriptableData::Reflect(TypeBuilder<WeaponScriptableData>& t) {
  using D = WeaponScriptableData;
  // SetWeapon is exposed under the name SetValue: a caller passes a plain weapon pointer, and the
  // method wraps it in the weak handle that is stored.
  t.Base<Data::ScriptableData<>>()
      .Field<&D::_preprocessors>("_preprocessors")
      .Field<&D::_initialisation>("_initialisation")
      .Method<&D::SetWeapon>("SetValue");
}

void WeaponScriptableEvent::Reflect(TypeBuilder<WeaponScriptableEvent>& t) {
  using S = Data::ScriptableEvent<Weapon*>;
  // Invoke is overloaded, so each cast picks one version by its signature; both go under the same
  // name.
  t.Base<Data::BaseScriptableEvent>()
      .Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke")
      .Method<static_cast<void (S::*)(Weapon* const&)>(&S::Invoke)>("Invoke")
      .Method<&S::InvokeWithNode>("InvokeWithNode")
      .Method<&S::InvokeWithObject>("InvokeWithObject");
}

void WeaponScriptableDataListener::Reflect(TypeBuilder<WeaponScriptableDataListener>& t) {
  using L = WeaponScriptableDataListener;
  t.Base<engine::Component>()
      .Field<&L::m_data>("m_data")
      .Reads()
      .Field<&L::raiseOnEnable>("raiseOnEnable")
      .Field<&L::raiseOnSet>("raiseOnSet")
      .Field<&L::onChanged>("onChanged")
      .Method<&L::SetData>("SetData");
}

void WeaponScriptableEventListener::Reflect(TypeBuilder<WeaponScriptableEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&WeaponScriptableEventListener::m_event>("m_event")
      .Reads()
      .Field<&WeaponScriptableEventListener::onRaised>("onRaised");
}

}  // namespace Game
