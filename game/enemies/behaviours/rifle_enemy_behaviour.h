#pragma once
// The rifleman: it waits with its gauge filling, then fires on every return to idle,
// its aim and left hand held by IK. It reads its skin's controller state every frame.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/enemies/enemy.h"

namespace engine {
class AimIK;
class LimbIK;
}  // namespace engine

namespace Game {

class RangedWeapon;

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

}  // namespace Game
