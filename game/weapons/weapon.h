#pragma once
// The base of every weapon, the player's and the enemies' alike.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/damage/damage_type.h"
#include "game/weapons/weapon_data.h"
#include "game/weapons/weapon_type.h"

namespace Game {

class WeaponScriptableEvent;

class Weapon : public engine::Component, public IWeaponDamageSource {
 public:
  WeaponScriptableEvent* onWeaponFire = nullptr;  // may be unset
  WeaponType* weaponType = nullptr;
  // Its model in the hands, when it sits there and not under this node: shown while
  // the weapon is equipped, like the weapon's own node.
  engine::Handle<engine::Node> model;

  virtual WeaponKind Kind() const = 0;
  // Its tuning record, whatever its derived kind; null for a weapon without one.
  virtual const WeaponData* GetData() const { return nullptr; }
  // Resets the weapon's state for a new level (the base has none).
  virtual void Initialize() {}
  WeaponType* GetWeaponType() const { return weaponType; }
  // Raises onWeaponFire with this weapon, when set.
  void TriggerFired();

  // A weapon hits as its own type.
  bool TryGetHitWeaponType(const DamageType*& type) const override {
    type = weaponType;
    return true;
  }

  static void Reflect(engine::reflect::TypeBuilder<Weapon>& t);
};

// A weapon bound to its inline tuning record.
template <class TData>
class WeaponWith : public Weapon {
 public:
  TData data;
  const TData& Data() const { return data; }
  const WeaponData* GetData() const override { return &data; }
};

}  // namespace Game
