#include "game/enemies/behaviours/enemy_behaviours.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/ik.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"

namespace Game {

namespace EnemyBehaviours {
bool IsInState(const engine::Animator* animator, std::string_view state) {
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
}
}  // namespace EnemyBehaviours

namespace {
constexpr float kWeightBlend = 0.25f;
constexpr float kFaceDuration = 0.25f;

engine::Vec3 PlayerPositionOf(const EnemyBehaviour& b) {
  return b.playerPosition ? b.playerPosition->Value() : engine::Vec3(0);
}

// The player's up: the camera's, so a tilted view tilts it.
engine::Vec3 PlayerUpOf(const EnemyBehaviour& b) {
  if (b.playerTransform)
    if (engine::Node* cam = b.playerTransform->Value().Get()) return cam->Rotation() * engine::kUp;
  return engine::kUp;
}

// How full a gauge is after `elapsed` of `duration`; a duration of none is full at once.
float Fill(float elapsed, float duration) { return duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f; }

// One idle frame of waiting out `delay` with the enemy's gauge filling; true once it is due.
bool WaitWithGauge(const EnemyBehaviour& b, Enemy& e, float& waited, float delay) {
  e.ShowRemainingActionTime(true);
  e.SetRemainingActionTime(Fill(waited, delay));
  waited += b.GetEngine().GetTime().deltaTime;
  return waited >= delay;
}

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

// --- Rifle ---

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

// --- Close combat ---

engine::Vec3 CloseCombatEnemyBehaviour::PlayerPosition() const { return PlayerPositionOf(*this); }

namespace {
CloseCombatEnemyBehaviour::DistanceSource g_distanceSource = nullptr;  // set once at registration
}  // namespace

void CloseCombatEnemyBehaviour::SetDistanceSource(DistanceSource source) { g_distanceSource = source; }
float CloseCombatEnemyBehaviour::StoppingDistance() const {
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
  _attackListener.Reset();
  if (EnemyAnimatorEvents* ev = animatorEvents.Get()) {
    CloseCombatEnemyBehaviour* self = this;
    _attackListener = ev->AttackHit.Connect([self] { self->OnAttackHit(); });
  }
}

void CloseCombatEnemyBehaviour::OnStop() {
  if (Enemy* e = GetEnemy()) e->SetIsMoving(false);
  _attackListener.Reset();
}

void CloseCombatEnemyBehaviour::OnAttackHit() {
  if (onAttackHit) onAttackHit->Invoke();
}

void CloseCombatEnemyBehaviour::Update() {
  Enemy* e = GetEnemy();
  if (!e) return;
  engine::Animator* a = animator.Get();
  bool charging = EnemyBehaviours::IsInState(a, "Charge");
  if (charging) {
    e->ShowRemainingActionTime(true);
    _chargeDuration += GetEngine().GetTime().deltaTime;
  } else {
    e->ShowRemainingActionTime(false);
    _chargeDuration = 0;
  }
  if (EnemyBehaviours::IsInState(a, "Locomotion")) {
    engine::Vec3 player = PlayerPosition();
    e->SetDestination(player);
    e->SetStoppingDistance(StoppingDistance());
    if (e->IsArrivedToDestination(player)) a->SetTrigger("ChargeAttack");
  } else if (charging) {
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

// --- Thrower ---

// From the player's feet up 0.8 of the eye height along the camera's up: the chest. (The
// camera node here is the eyes, so counting from it would aim over the player's head.)
engine::Vec3 ThrowableWeaponEnemyBehaviour::AimPoint() const {
  float eyes = playerEyesLevel ? playerEyesLevel->Value() : 1.6f;
  return PlayerPositionOf(*this) + PlayerUpOf(*this) * (0.8f * eyes);
}

void ThrowableWeaponEnemyBehaviour::OnCurrent() {
  if (ThrowableWeapon* w = weapon.Get()) {
    w->GetNode()->SetActive(true);
    w->Initialize();
  }
  if (Enemy* e = GetEnemy(); e && throwWeaponController) e->SetAnimatorController(throwWeaponController);
}

void ThrowableWeaponEnemyBehaviour::OnNotCurrent() {
  if (ThrowableWeapon* w = weapon.Get()) w->GetNode()->SetActive(false);
}

void ThrowableWeaponEnemyBehaviour::OnBegin() {
  if (Enemy* e = GetEnemy()) e->FacePosition(PlayerPositionOf(*this), kFaceDuration);
  _throwListener.Reset();
  _throwOverListener.Reset();
  if (EnemyAnimatorEvents* ev = animatorEvents.Get()) {
    engine::Handle<ThrowableWeapon> w = weapon;
    _throwListener = ev->Throw.Connect([w] {
      if (ThrowableWeapon* t = w.Get()) t->OnThrowEvent();
    });
    _throwOverListener = ev->ThrowOver.Connect([w] {
      if (ThrowableWeapon* t = w.Get()) t->OnThrowOverEvent();
    });
  }
}

void ThrowableWeaponEnemyBehaviour::OnStop() {
  _throwListener.Reset();
  _throwOverListener.Reset();
}

void ThrowableWeaponEnemyBehaviour::Update() {
  Enemy* e = GetEnemy();
  if (!e) return;
  engine::Animator* a = animator.Get();
  if (EnemyBehaviours::IsInState(a, "Idle")) {
    if (!_isThrowing) {
      if (WaitWithGauge(*this, *e, _currentDelay, throwDelay)) {
        _isThrowing = true;
        a->SetTrigger("Throw");
        // The aim is taken now too: a controller that leaves idle at once would otherwise
        // release the knife at a destination never set.
        if (ThrowableWeapon* w = weapon.Get(); w && w->CanThrow()) w->Throw(AimPoint());
      }
    } else if (ThrowableWeapon* w = weapon.Get(); w && w->CanThrow()) {
      // Renew the aim on every idle frame up to the release; the trigger only once per
      // throw (while blending into it a second one would queue another throw).
      if (!a->IsInTransition(0)) a->SetTrigger("Throw");
      w->Throw(AimPoint());
    }
  } else {
    e->ShowRemainingActionTime(false);
    _currentDelay = 0;
  }
}

void ThrowableWeaponEnemyBehaviour::Reflect(engine::reflect::TypeBuilder<ThrowableWeaponEnemyBehaviour>& t) {
  t.Base<EnemyBehaviour>()
      .Field<&ThrowableWeaponEnemyBehaviour::weapon>("weapon")
      .Field<&ThrowableWeaponEnemyBehaviour::throwWeaponController>("throwWeaponController")
      .Field<&ThrowableWeaponEnemyBehaviour::throwDelay>("throwDelay")
      .Range(0, 3600);
}

void RegisterEnemyBehaviourTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<ThrowableWeaponEnemyBehaviour>(r, "ThrowableWeaponEnemyBehaviour");
  Add<RifleEnemyBehaviour>(r, "RifleEnemyBehaviour");
  Add<CloseCombatEnemyBehaviour>(r, "CloseCombatEnemyBehaviour");
}

}  // namespace Game
