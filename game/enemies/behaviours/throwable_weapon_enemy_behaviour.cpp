#include "game/enemies/behaviours/throwable_weapon_enemy_behaviour.h"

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

}  // namespace Game
