#include "game/enemies/behaviours/rifle_enemy_behaviour.h"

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

namespace {
constexpr float kWeightBlend = 0.25f;

// One weight blend of `owner`, held in its `running`. A blend asked for while one runs
// takes over from where the value stands (the later one is the one that would hold);
// asked to jump, the running one is killed (without its completion). A blend dies with its
// owner and clears the slot when it completes.
void BlendWeight(const engine::Component& owner, engine::Tween& running, std::function<float()> get,
                 std::function<void(float)> set, float weight, bool tween) {
  if (running.IsActive()) running.Kill(false);
  if (tween) {
    engine::Tween* slot = &running;
    running = engine::Tweens(owner.GetEngine())
                  .Float(std::move(get), std::move(set), weight, kWeightBlend)
                  .SetTarget(&owner)
                  .OnComplete([slot] { *slot = engine::Tween(); });
    return;
  }
  running = engine::Tween();
  set(weight);
}
}  // namespace

float RifleEnemyBehaviour::IKWeight() const { return aimIk ? aimIk->positionWeight : 0.f; }
float RifleEnemyBehaviour::LeftHandIkWeight() const { return leftHandIk ? leftHandIk->positionWeight : 0.f; }

void RifleEnemyBehaviour::SetIKWeight(float weight, bool tween) {
  engine::Handle<engine::AimIK> ik = aimIk;
  BlendWeight(
      *this, _ikWeightTween, [ik] { return ik ? ik->positionWeight : 0.f; },
      [ik](float w) {
        if (engine::AimIK* s = ik.Get()) s->positionWeight = w;
      },
      weight, tween);
}

void RifleEnemyBehaviour::SetLeftHandIkWeight(float weight, bool tween) {
  engine::Handle<engine::LimbIK> ik = leftHandIk;
  BlendWeight(
      *this, _ikLeftHandWeightTween, [ik] { return ik ? ik->positionWeight : 0.f; },
      [ik](float w) {
        if (engine::LimbIK* s = ik.Get()) s->positionWeight = s->rotationWeight = w;
      },
      weight, tween);
}

void RifleEnemyBehaviour::OnCurrent() {
  if (RangedWeapon* w = rifleWeapon.Get()) {
    w->GetNode()->SetActive(true);
    w->Initialize();
  }
  if (Enemy* e = GetEnemy(); e && rifleController) e->SetAnimatorController(rifleController);
  if (aimIk) aimIk->SetEnabled(true);
  if (leftHandIk) leftHandIk->SetEnabled(true);
  SetIKWeight(0, false);
  SetLeftHandIkWeight(1, true);
}

void RifleEnemyBehaviour::OnNotCurrent() {
  if (RangedWeapon* w = rifleWeapon.Get()) w->GetNode()->SetActive(false);
  if (aimIk) aimIk->SetEnabled(false);
  if (leftHandIk) leftHandIk->SetEnabled(false);
  SetIKWeight(0, false);
  SetLeftHandIkWeight(0, true);
  if (Enemy* e = GetEnemy()) e->ShowRemainingActionTime(false);
}

void RifleEnemyBehaviour::OnBegin() {
  if (Enemy* e = GetEnemy()) e->FacePosition(PlayerPositionOf(*this), kFaceDuration);
  SetIKWeight(1, true);
  SetLeftHandIkWeight(1, true);
  _fireListener.Reset();
  if (EnemyAnimatorEvents* ev = animatorEvents.Get()) {
    RifleEnemyBehaviour* self = this;
    _fireListener = ev->Fire.Connect([self] { self->OnFire(); });
  }
}

void RifleEnemyBehaviour::OnStop() {
  Enemy* e = GetEnemy();
  SetIKWeight(0, true);
  SetLeftHandIkWeight(e && e->IsDead() ? 0.f : 1.f, true);
  if (e) e->ShowRemainingActionTime(false);
  _fireListener.Reset();
}

// The aim solver turns the rifle only roughly (two bones, a swaying stance), so the
// shot itself is sent from each muzzle straight at the aim target.
void RifleEnemyBehaviour::OnFire() {
  RangedWeapon* w = rifleWeapon.Get();
  if (!w) return;
  if (engine::Node* t = aimTarget.Get()) w->AimSpawnsAt(t->Position());
  w->Fire();
}

void RifleEnemyBehaviour::Update() {
  Enemy* e = GetEnemy();
  if (!e) return;
  if (engine::Node* t = aimTarget.Get()) t->SetPosition(PlayerPositionOf(*this) + PlayerUpOf(*this));
  engine::Animator* a = animator.Get();
  // Walking or strafing, the wait goes on and the rifle fires too: those states have no
  // way into the firing clip, so the shot goes at once, at the rifle's rate.
  const bool idle = EnemyBehaviours::IsInState(a, "Idle");
  const bool moving = !idle && (EnemyBehaviours::IsInState(a, "Walk") || EnemyBehaviours::IsInState(a, "Strafe"));
  if (idle || moving) {
    if (!_isShooting) {
      if (WaitWithGauge(*this, *e, _currentDelay, fireDelay)) {
        _isShooting = true;
        if (idle) {
          a->SetTrigger("Fire");
        } else {
          e->ShowRemainingActionTime(false);
          OnFire();
        }
      }
    } else if (RangedWeapon* w = rifleWeapon.Get(); w && w->CanFire()) {
      if (moving) {
        OnFire();
      } else if (!a->IsInTransition(0)) {
        // Not while already blending into the shot: the shot comes at the clip's moment,
        // so the rifle's rate still allows it and a second trigger would queue a double shot.
        a->SetTrigger("Fire");
      }
    }
  } else {
    e->ShowRemainingActionTime(false);
    _currentDelay = 0;
  }
}

void RifleEnemyBehaviour::Reflect(engine::reflect::TypeBuilder<RifleEnemyBehaviour>& t) {
  t.Base<EnemyBehaviour>()
      .Field<&RifleEnemyBehaviour::rifleWeapon>("rifleWeapon")
      .Field<&RifleEnemyBehaviour::rifleController>("rifleController")
      .Field<&RifleEnemyBehaviour::aimIk>("aimIk")
      .Field<&RifleEnemyBehaviour::leftHandIk>("leftHandIk")
      .Field<&RifleEnemyBehaviour::aimTarget>("aimTarget")
      .Field<&RifleEnemyBehaviour::fireDelay>("fireDelay")
      .Range(0, 3600);
}

}  // namespace Game
