/*
 * Takes an enemy through walking, charging and striking by reading its animator state each frame.
 * OnCurrent shows the weapon and sets the controller and destination; OnBegin starts the movement
 * and listens for the animation's hit event. Update then sets the triggers: arrival during
 * Locomotion asks for the charge, a full gauge during Charge asks for the attack. OnStop ends the
 * movement and the listening.
 */
#include "game/enemies/behaviours/close_combat_enemy_behaviour.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/ik.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/foundation/ragdoll/animation_events.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"

namespace Game {

using namespace EnemyBehaviours;

engine::Vec3 CloseCombatEnemyBehaviour::PlayerPosition() const { return PlayerPositionOf(*this); }

namespace {
CloseCombatEnemyBehaviour::DistanceSource g_distanceSource = nullptr;  // set once at registration
}  // namespace

void CloseCombatEnemyBehaviour::SetDistanceSource(DistanceSource source) { g_distanceSource = source; }
float CloseCombatEnemyBehaviour::StoppingDistance() const {
  // The source function receives this component's own distance and its answer is final; the field
  // counts directly when no source is set.
  return g_distanceSource ? g_distanceSource(closeCombatDistance) : closeCombatDistance;
}

void CloseCombatEnemyBehaviour::OnCurrent() {
  if (engine::Node* w = closeCombatWeapon.Get()) w->SetActive(true);
  Enemy* e = GetEnemy();
  if (!e) return;
  if (closeCombatController) e->SetAnimatorController(closeCombatController);
  e->SetDestination(PlayerPosition());
  e->SetStoppingDistance(StoppingDistance());
  e->ShowRemainingActionTime(false);
}

void CloseCombatEnemyBehaviour::OnNotCurrent() {
  if (engine::Node* w = closeCombatWeapon.Get()) w->SetActive(false);
}

void CloseCombatEnemyBehaviour::OnBegin() {
  if (Enemy* e = GetEnemy()) {
    e->SetIsMoving(true);
    // Without an agent it cannot walk: it still charges once the player is near.
    if (!e->HasAgent() && !_warnedNoAgent) {
      engine::log::Warn("CloseCombatEnemyBehaviour on '{}': the enemy has no navigation agent; it stands still",
                        e->GetNode()->Name());
      _warnedNoAgent = true;
    }
  }
  // Dropped before the null test, so a missing animatorEvents cannot leave an earlier subscription
  // in place.
  _attackListener.Reset();
  if (EnemyAnimatorEvents* ev = animatorEvents.Get()) {
    CloseCombatEnemyBehaviour* self = this;
    _attackListener = ev->AttackHit.Connect([self] { self->OnAttackHit(); });
  }
}

void CloseCombatEnemyBehaviour::OnStop() {
  if (Enemy* e = GetEnemy()) e->SetIsMoving(false);
  // From here on, a strike animation still playing no longer raises onAttackHit.
  _attackListener.Reset();
}

void CloseCombatEnemyBehaviour::OnAttackHit() {
  if (onAttackHit) onAttackHit->Invoke();
}

void CloseCombatEnemyBehaviour::Update() {
  Enemy* e = GetEnemy();
  if (!e) return;
  engine::Animator* a = animator.Get();
  // A null animator is in no state, so the SetTrigger calls below are reached only with a valid
  // one.
  bool charging = EnemyBehaviours::IsInState(a, "Charge");
  if (charging) {
    e->ShowRemainingActionTime(true);
    _chargeDuration += GetEngine().GetTime().deltaTime;
  } else {
    e->ShowRemainingActionTime(false);
    // Leaving the state clears the time, so the next charge starts from an empty gauge.
    _chargeDuration = 0;
  }
  if (EnemyBehaviours::IsInState(a, "Locomotion")) {
    engine::Vec3 player = PlayerPosition();
    // Set again on each walking frame so that the enemy follows a player who moves.
    e->SetDestination(player);
    e->SetStoppingDistance(StoppingDistance());
    if (e->IsArrivedToDestination(player)) a->SetTrigger("ChargeAttack");
  } else if (charging) {
    // With a chargeDuration of 2, half a second fills the gauge to 0.25 and the attack is asked
    // for at 2 seconds. A duration of 0 shows a full gauge and attacks on the first charging
    // frame.
    e->SetRemainingActionTime(Fill(_chargeDuration, chargeDuration));
    if (_chargeDuration >= chargeDuration) a->SetTrigger("Attack");
  }
}

void CloseCombatEnemyBehaviour::Reflect(engine::reflect::TypeBuilder<CloseCombatEnemyBehaviour>& t) {
  t.Base<EnemyBehaviour>()
      .Field<&CloseCombatEnemyBehaviour::closeCombatWeapon>("closeCombatWeapon")
      .Field<&CloseCombatEnemyBehaviour::closeCombatController>("closeCombatController")
      .Field<&CloseCombatEnemyBehaviour::chargeDuration>("chargeDuration")
      .Range(0, 3600)
      .Field<&CloseCombatEnemyBehaviour::closeCombatDistance>("closeCombatDistance")
      .Range(0, 1000)
      .Field<&CloseCombatEnemyBehaviour::onAttackHit>("onAttackHit")
      .Writes();
}

}  // namespace Game
