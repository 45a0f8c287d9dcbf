#pragma once
// Throws at the damageable held under the finger: while one is held and the weapon can
// throw, every frame asks for a throw at the hit point (the last ask before the clip's
// release moment wins).

#include "engine/reflect/fwd.h"
#include "game/weapons/controls/weapon_controls_base.h"

namespace Data {
class RayCastHitScriptableData;
}

namespace Game {

class Damageable;
class ThrowableWeapon;

class ThrowableWeaponControls : public WeaponControlsBase {
 public:
  engine::Handle<ThrowableWeapon> weapon;
  Data::RayCastHitScriptableData* damageableHit = nullptr;

  Damageable* CurrentTarget() const { return _currentTarget.Get(); }
  void OnDamageableHeld(Damageable* damageable);
  void OnDamageableReleased(Damageable* damageable);

  void Update() override;
  // The target goes with the weapon: a release while it is put away never arrives.
  void OnDisable() override { _currentTarget = nullptr; }
  static void Reflect(engine::reflect::TypeBuilder<ThrowableWeaponControls>& t);

 private:
  engine::Handle<Damageable> _currentTarget;
  bool _warned = false;
};

void RegisterThrowableControlsTypes(engine::reflect::Registry& registry);

}  // namespace Game
