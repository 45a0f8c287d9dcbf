#pragma once
// How enemies fight back: the rifleman waits with its gauge filling, then fires on
// every return to idle; the brute walks up, charges with the gauge and strikes; the
// thrower waits, then throws. Each reads its skin's controller state every frame.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/enemies/enemy.h"

namespace engine {
class AimIK;
class LimbIK;
}  // namespace engine
namespace Data {
template <class T>
class ScriptableEvent;
}

namespace Game {

class EnemyAnimatorEvents;
class RangedWeapon;
class ThrowableWeapon;

namespace EnemyBehaviours {
// The layer-0 state of a controller is the named one.
bool IsInState(const engine::Animator* animator, std::string_view state);
}  // namespace EnemyBehaviours

class RifleEnemyBehaviour : public EnemyBehaviour {
 public:
  engine::Handle<RangedWeapon> rifleWeapon;
  engine::AnimatorController* rifleController = nullptr;
  engine::Handle<engine::AimIK> aimIk;
  engine::Handle<engine::LimbIK> leftHandIk;
  engine::Handle<engine::Node> aimTarget;
  float fireDelay = 8.f;

  EnemyBehaviourType Type() const override { return EnemyBehaviourType::Rifle; }
  float CurrentDelay() const { return _currentDelay; }
  bool IsShooting() const { return _isShooting; }
  void SetIKWeight(float weight, bool tween);
  void SetLeftHandIkWeight(float weight, bool tween);
  float IKWeight() const;
  float LeftHandIkWeight() const;

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<RifleEnemyBehaviour>& t);

 protected:
  void OnCurrent() override;
  void OnNotCurrent() override;
  void OnBegin() override;
  void OnStop() override;

 private:
  void OnFire();
  float _currentDelay = 0.f;
  bool _isShooting = false;
  engine::Tween _ikWeightTween, _ikLeftHandWeightTween;
  engine::Connection _fireListener;
};

class CloseCombatEnemyBehaviour : public EnemyBehaviour {
 public:
  engine::Handle<engine::Node> closeCombatWeapon;
  engine::AnimatorController* closeCombatController = nullptr;
  float chargeDuration = 2.f;
  // How near the brute stops before it charges when the game has no parameters; with
  // them, their close-combat distance counts (see StoppingDistance).
  float closeCombatDistance = 1.5f;
  // Raised by the strike: the scene wires it to the game manager's Lose.
  Data::ScriptableEvent<void>* onAttackHit = nullptr;

  EnemyBehaviourType Type() const override { return EnemyBehaviourType::CloseCombat; }
  // Where the behaviour asks for the game's own value, given its field's; the flow sets it.
  using DistanceSource = float (*)(float own);
  static void SetDistanceSource(DistanceSource source);
  float StoppingDistance() const;

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatEnemyBehaviour>& t);

 protected:
  void OnCurrent() override;
  void OnNotCurrent() override;
  void OnBegin() override;
  void OnStop() override;

 private:
  void OnAttackHit();
  engine::Vec3 PlayerPosition() const;
  float _chargeDuration = 0.f;
  engine::Connection _attackListener;
  bool _warnedNoAgent = false;
};

class ThrowableWeaponEnemyBehaviour : public EnemyBehaviour {
 public:
  engine::Handle<ThrowableWeapon> weapon;
  engine::AnimatorController* throwWeaponController = nullptr;
  float throwDelay = 8.f;

  EnemyBehaviourType Type() const override { return EnemyBehaviourType::ThrowKnife; }
  float CurrentDelay() const { return _currentDelay; }
  // Where the knife goes: the player's chest.
  engine::Vec3 AimPoint() const;

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<ThrowableWeaponEnemyBehaviour>& t);

 protected:
  void OnCurrent() override;
  void OnNotCurrent() override;
  void OnBegin() override;
  void OnStop() override;

 private:
  float _currentDelay = 0.f;
  bool _isThrowing = false;
  engine::Connection _throwListener, _throwOverListener;
};

void RegisterEnemyBehaviourTypes(engine::reflect::Registry& registry);

}  // namespace Game
