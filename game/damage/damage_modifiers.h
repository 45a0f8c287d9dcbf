#pragma once
// Damage modifiers: the base that finds its damageable, and the weakness rule.

#include <cstdint>

#include "engine/scene/component.h"
#include "game/damage/damageable.h"

namespace Game {

class DamageType;

class DamageModifierBase : public engine::Component, public IDamageModifier {
 public:
  Damageable* GetDamageable() const { return _damageable.Get(); }
  // The nearest damageable on this node or above.
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<DamageModifierBase>& t);

 private:
  engine::Handle<Damageable> _damageable;
};

// Full damage from the one weapon type the owner is weak to; any other weapon's
// damage is scaled down to a floor. Hits no weapon stands behind pass unchanged.
class DamageWeaknessModifier : public DamageModifierBase {
 public:
  DamageType* weakness = nullptr;  // a weapon type; unset: nothing is resisted
  float resistFactor = 0.5f;
  int32_t minDamage = 1;

  const DamageType* Weakness() const { return weakness; }
  int32_t GetDamage(int32_t damage, engine::Vec3 position, engine::Object* source) override;
  // max(minDamage, floor(resistFactor * baseDamage)), the product in float.
  int32_t ApplyResistance(int32_t baseDamage) const;

  static void Reflect(engine::reflect::TypeBuilder<DamageWeaknessModifier>& t);
};

}  // namespace Game
