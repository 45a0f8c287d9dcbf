#pragma once
// What a hit is dealt with, as far as weaknesses care: one asset per weapon of the
// game (the weapon type derives from it). Compared by identity, never by content.
// It sits here, under the weapons, so the weakness rule needs nothing from them.

#include "engine/core/asset.h"

namespace Game {

class DamageType : public engine::Asset {};

// A dealer that hits as a weapon: a weapon itself, or a projectile on behalf of
// the weapon that launched it. Explosions and the like are not.
class IWeaponDamageSource {
 public:
  virtual ~IWeaponDamageSource() = default;
  // True with the type the hit counts as; false when no weapon stands behind the hit.
  virtual bool TryGetHitWeaponType(const DamageType*& type) const = 0;
};

}  // namespace Game
