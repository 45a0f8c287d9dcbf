/*
 * Lowers a hit's damage unless it comes from the weapon type the owner is weak to. GetDamage
 * decides from the dealer whether the hit is resisted and leaves the arithmetic to
 * ApplyResistance.
 */
#include "game/damage/damage_modifiers.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/damage/damage_type.h"

#include <cmath>

namespace Game {

void DamageModifierBase::Awake() { _damageable = GetNode()->GetComponentInParent<Damageable>(true); }

void DamageModifierBase::Reflect(engine::reflect::TypeBuilder<DamageModifierBase>& t) { t.Base<engine::Component>(); }

// With the defaults 0.5 and 1, a hit of 7 gives floor(3.5) = 3, and a hit of 1 gives 0, raised to
// 1. The floor also applies above the base: minDamage 5 turns a hit of 2 into 5.
int32_t DamageWeaknessModifier::ApplyResistance(int32_t baseDamage) const {
  const int32_t reduced = static_cast<int32_t>(std::floor(resistFactor * static_cast<float>(baseDamage)));
  return reduced > minDamage ? reduced : minDamage;
}

int32_t DamageWeaknessModifier::GetDamage(int32_t damage, engine::Vec3, engine::Object* source) {
  // The cast gives null both for a null source and for a dealer that is no weapon source.
  const auto* dealer = dynamic_cast<const IWeaponDamageSource*>(source);
  const DamageType* type = nullptr;
  if (!dealer || !dealer->TryGetHitWeaponType(type)) return damage;
  if (!weakness || type == weakness) return damage;
  return ApplyResistance(damage);
}

void DamageWeaknessModifier::Reflect(engine::reflect::TypeBuilder<DamageWeaknessModifier>& t) {
  t.Base<DamageModifierBase>()
      .Field<&DamageWeaknessModifier::weakness>("weakness")
      .Field<&DamageWeaknessModifier::resistFactor>("resistFactor")
      .Range(0, 1)
      .Field<&DamageWeaknessModifier::minDamage>("minDamage")
      .Range(0, 1e6);
}

}  // namespace Game
