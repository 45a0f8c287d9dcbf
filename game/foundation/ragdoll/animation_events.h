#pragma once
// The relays animation clips call at their marked frames: the enemy skins' and the
// player's hands'. Each raises its event.

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

// The relays the enemy skins' clips call at their marked frames; each raises its event.
class EnemyAnimatorEvents : public engine::Component {
 public:
  engine::Event<> Hit, AttackHit, Fire, Throw, ThrowOver;
  void OnHit() { Hit.Invoke(); }
  void OnAttackHit() { AttackHit.Invoke(); }
  void OnFire() { Fire.Invoke(); }
  void OnThrow() { Throw.Invoke(); }
  void OnThrowOver() { ThrowOver.Invoke(); }
  // The behaviours subscribe whenever a fight begins: the room is made here, so the
  // first shot or strike of a battle allocates nothing.
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<EnemyAnimatorEvents>& t);
};

// The moments the hands' clips call: the throw's release and end, and the two ends of
// a weapon switch (wired to the switching flag in the data).
class PlayerAnimationEvents : public engine::Component {
 public:
  engine::Event<> onThrow, onThrowOver;
  engine::Event<bool> onSwitchingWeapon;
  void Throw() { onThrow.Invoke(); }
  void ThrowOver() { onThrowOver.Invoke(); }
  void OnBeginWeaponSwitch() { onSwitchingWeapon.Invoke(true); }
  void OnFinishedWeaponSwitch() { onSwitchingWeapon.Invoke(false); }
  static void Reflect(engine::reflect::TypeBuilder<PlayerAnimationEvents>& t);
};

}  // namespace Game
