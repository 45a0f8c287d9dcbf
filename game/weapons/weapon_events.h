#pragma once
// The data-bank types of the weapon domain: the current-weapon value, the
// weapon-fired event, and their listener components.

#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/weapons/weapon.h"

namespace Game {

// A weapon, held weakly: a destroyed weapon reads as none.
class WeaponScriptableData : public Data::ScriptableData<engine::Handle<Weapon>> {
 public:
  Weapon* WeaponValue() const { return Value().Get(); }
  void SetWeapon(Weapon* weapon) { SetValue(engine::Handle<Weapon>(weapon)); }
  static void Reflect(engine::reflect::TypeBuilder<WeaponScriptableData>& t);
};

class WeaponScriptableEvent : public Data::ScriptableEvent<Weapon*> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<WeaponScriptableEvent>& t);
};

// Raises onChanged with the new weapon (none included) on every change.
class WeaponScriptableDataListener : public Data::ScriptableDataListener<engine::Handle<Weapon>, WeaponScriptableData> {
 public:
  engine::Event<Weapon*> onChanged;
  static void Reflect(engine::reflect::TypeBuilder<WeaponScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(engine::Handle<Weapon> value) override { onChanged.Invoke(value.Get()); }
};

class WeaponScriptableEventListener : public Data::ObjectScriptableEventListener<Weapon, WeaponScriptableEvent> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<WeaponScriptableEventListener>& t);
};

}  // namespace Game
