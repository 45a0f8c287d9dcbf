/*
 * Keeps the damageable that the finger holds and asks the weapon to throw at the shared hit point.
 * The two handlers only store or clear the target; Update does the asking, so control, target,
 * weapon and hit point are tested afresh each frame.
 */
#include "game/weapons/controls/throwable_weapon_controls.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/damage/damageable.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/weapons/throwable_weapon.h"

namespace Game {

void ThrowableWeaponControls::OnDamageableHeld(Damageable* damageable) { _currentTarget = damageable; }
// The argument is ignored: a release clears the target whichever damageable it names.
void ThrowableWeaponControls::OnDamageableReleased(Damageable*) { _currentTarget = nullptr; }

void ThrowableWeaponControls::Update() {
  ThrowableWeapon* w = weapon.Get();
  if (!CanBeControlled() || !_currentTarget || !w || !w->CanThrow()) return;
  // No hit point means no target point: nothing is thrown (said once, not every frame).
  if (!damageableHit || !damageableHit->HasValue()) {
    if (!_warned)
      engine::log::Warn("ThrowableWeaponControls on '{}': no damageableHit point; nothing is thrown",
                        GetNode()->Name());
    // Nothing here clears this again, so a component warns once in its life.
    _warned = true;
    return;
  }
  // The point is read at each ask, so the throw follows a finger that has moved.
  w->Throw(damageableHit->Value().point);
}

void ThrowableWeaponControls::Reflect(engine::reflect::TypeBuilder<ThrowableWeaponControls>& t) {
  t.Base<engine::Component>()
      .Field<&ThrowableWeaponControls::weapon>("weapon")
      .Field<&ThrowableWeaponControls::damageableHit>("damageableHit")
      .Reads()
      .Method<&ThrowableWeaponControls::OnDamageableHeld>("OnDamageableHeld")
      .Method<&ThrowableWeaponControls::OnDamageableReleased>("OnDamageableReleased");
}

void RegisterThrowableControlsTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<ThrowableWeaponControls>(r, "ThrowableWeaponControls");
}

}  // namespace Game
