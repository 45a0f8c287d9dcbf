#pragma once
// The rifles' touch controls: a reticle on the screen and an aim target in the
// world under it. The tap rifle fires while the finger rests on a damageable; the
// aim rifle drags its reticle and fires while touching.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "game/weapons/controls/weapon_controls_base.h"

namespace engine {
class Camera;
class AimIK;
}  // namespace engine
namespace Data {
class BoolScriptableData;
class Vector2ScriptableData;
class Vector3ScriptableData;
class RayCastHitScriptableData;
}  // namespace Data

namespace Game {

class Damageable;
class RangedWeapon;

class RifleControlsBase : public WeaponControlsBase {
 public:
  engine::Handle<engine::Camera> Cam;  // the main camera, taken at creation
  engine::Vec3 ScreenPoint{0};         // reticle pixels and aim depth
  Data::Vector2ScriptableData* reticleScreenPosition = nullptr;
  Data::Vector3ScriptableData* aimTargetPosition = nullptr;
  engine::Handle<engine::AimIK> aimIk;  // may be unset
  engine::Handle<RangedWeapon> weapon;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // The aim target at the reticle, GetAimTargetDistance() deep. Without a camera the aim
  // target stays where it is.
  virtual void MoveAimTargetToScreenPosition();
  virtual float GetAimTargetDistance() const = 0;

  static void Reflect(engine::reflect::TypeBuilder<RifleControlsBase>& t);

 protected:
  engine::Camera* Camera();
  engine::Vec2 ScreenCentre() const;
};

class RifleControlsAim : public RifleControlsBase {
 public:
  Data::BoolScriptableData* isTouchingScreen = nullptr;
  float aimDistance = 10;
  float aimSensitivity = 1;

  void Update() override;
  void OnScreenDrag(engine::Vec2 drag);
  float GetAimTargetDistance() const override { return aimDistance; }
  static void Reflect(engine::reflect::TypeBuilder<RifleControlsAim>& t);
};

class RifleControlsTap : public RifleControlsBase {
 public:
  Data::RayCastHitScriptableData* damageableHit = nullptr;
  float defaultAimTargetDistance = 10;
  bool moveWeaponTowardsTarget = false;

  void Update() override;
  void OnTouchedScreenPositionChanged(engine::Vec2 position) { _touchedScreenPosition = position; }
  void OnDamageableHeld(Damageable* damageable);
  void OnDamageableReleased(Damageable* damageable);
  // A release that comes while the weapon is put away never reaches these controls: the
  // target goes with the weapon, or switching back would fire with no finger down.
  void OnDisable() override;
  float GetAimTargetDistance() const override;
  // The damageable under the finger, or null.
  Damageable* CurrentTarget() const { return _currentTarget.Get(); }
  static void Reflect(engine::reflect::TypeBuilder<RifleControlsTap>& t);

 private:
  engine::Handle<Damageable> _currentTarget;
  engine::Vec2 _touchedScreenPosition{0};
};

}  // namespace Game
