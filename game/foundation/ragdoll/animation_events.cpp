/*
 * Publishes the relays' events and methods by name, so that data can wire subscribers to the
 * events and clips can call the methods. The enemy relay also reserves its subscriber room in
 * Awake, before any fight begins.
 */
#include "game/foundation/ragdoll/animation_events.h"

#include "engine/reflect/builder.h"

namespace Game {

void EnemyAnimatorEvents::Awake() {
  // Room for two subscribers on each event; more than that may allocate when they subscribe.
  for (engine::Event<>* e : {&Hit, &AttackHit, &Fire, &Throw, &ThrowOver}) e->Reserve(2);
}

void EnemyAnimatorEvents::Reflect(engine::reflect::TypeBuilder<EnemyAnimatorEvents>& t) {
  // The plain names are the events and the On names are the methods that raise them: OnHit raises
  // Hit.
  t.Base<engine::Component>()
      .Field<&EnemyAnimatorEvents::Hit>("Hit")
      .Field<&EnemyAnimatorEvents::AttackHit>("AttackHit")
      .Field<&EnemyAnimatorEvents::Fire>("Fire")
      .Field<&EnemyAnimatorEvents::Throw>("Throw")
      .Field<&EnemyAnimatorEvents::ThrowOver>("ThrowOver")
      .Method<&EnemyAnimatorEvents::OnHit>("OnHit")
      .Method<&EnemyAnimatorEvents::OnAttackHit>("OnAttackHit")
      .Method<&EnemyAnimatorEvents::OnFire>("OnFire")
      .Method<&EnemyAnimatorEvents::OnThrow>("OnThrow")
      .Method<&EnemyAnimatorEvents::OnThrowOver>("OnThrowOver");
}

void PlayerAnimationEvents::Reflect(engine::reflect::TypeBuilder<PlayerAnimationEvents>& t) {
  // Here the naming runs the other way: Throw is the method and onThrow the event. Both weapon
  // switch methods raise onSwitchingWeapon, with true at the start and false at the end.
  t.Base<engine::Component>()
      .Field<&PlayerAnimationEvents::onThrow>("onThrow")
      .Field<&PlayerAnimationEvents::onThrowOver>("onThrowOver")
      .Field<&PlayerAnimationEvents::onSwitchingWeapon>("onSwitchingWeapon")
      .Method<&PlayerAnimationEvents::Throw>("Throw")
      .Method<&PlayerAnimationEvents::ThrowOver>("ThrowOver")
      .Method<&PlayerAnimationEvents::OnBeginWeaponSwitch>("OnBeginWeaponSwitch")
      .Method<&PlayerAnimationEvents::OnFinishedWeaponSwitch>("OnFinishedWeaponSwitch");
}

}  // namespace Game
