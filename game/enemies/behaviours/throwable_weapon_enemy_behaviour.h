#pragma once
// The thrower: it waits with its gauge filling, then throws at the player's chest. It
// reads its skin's controller state every frame.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/enemies/enemy.h"

namespace Game {

class ThrowableWeapon;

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

}  // namespace Game
