#pragma once
// A weapon that shoots from each of its spawn nodes: a pooled projectile or an
// instant hit-scan ray per node, a hit effect on damageables (another when the
// target resisted), then the shot's closing notifications.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "game/damage/effects/damage_effects.h"
#include "game/player/camera_shake_data.h"
#include "game/weapons/weapon.h"

namespace engine {
class Sprite;
struct RaycastHit;
}  // namespace engine

namespace Game {

class RangedWeapon : public WeaponWith<RangedWeaponData> {
 public:
  engine::Sprite* reticleSprite = nullptr;
  bool rotateDamageFxTowardsImpactNormal = true;
  bool shakeCameraOnFire = true;
  CameraShakeData cameraShakeData;
  std::vector<engine::Handle<engine::Node>> bulletSpawns;
  engine::Template* damageFx = nullptr;          // pooled effect on a hit
  engine::Template* resistedDamageFx = nullptr;  // instead, on a resisted hit
  engine::Event<> onFire;                        // once per complete shot
  CameraShakeDataScriptableEvent* onCameraShake = nullptr;

  // Set by the controls before they fire.
  bool OverrideFireDirection = false;
  std::vector<engine::Vec3> FireDirections;
  bool OverrideFireRays = false;
  std::vector<engine::Ray> FireRays;
  // The next shots go from each bullet spawn straight at `point` (a spawn on the point
  // itself shoots where it faces).
  void AimSpawnsAt(engine::Vec3 point);
  // The next shots all go along `ray`, whatever the spawns.
  void AimRaysAlong(const engine::Ray& ray);

  WeaponKind Kind() const override { return WeaponKind::Ranged; }
  float LastFireTime() const { return _lastFireTime; }
  const ProjectileData& GetProjectileData() const { return _projectileData; }
  engine::Sprite* ReticleSprite() const { return reticleSprite; }
  const std::vector<engine::Handle<engine::Node>>& BulletSpawns() const { return bulletSpawns; }

  // Time since the last shot is at least the fire rate; never with a bad record.
  bool CanFire() const;
  bool IsRaycast() const { return !data.useProjectile; }
  // Whether the record passed its check at the last Initialize.

  void Initialize() override;
  // One shot from every spawn node (the caller tests CanFire).
  virtual void Fire();
  virtual void PlayDamageFx(const engine::RaycastHit& hit, engine::Template* fx);

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<RangedWeapon>& t);

 private:
  void CheckData();
  ProjectileData _projectileData;
  float _lastFireTime = 0.f;
  bool _dataValid = true;
  bool _dataChecked = false;
};

// The sniper rifle: a ranged weapon the sniper controls and cross-hair know by type.
class SniperWeapon : public RangedWeapon, public ISniperDamageSource {
 public:
  static void Reflect(engine::reflect::TypeBuilder<SniperWeapon>& t);
};

// Ranged weapons (RegisterWeaponTypes calls it).
void RegisterRangedWeaponTypes(engine::reflect::Registry& registry);

}  // namespace Game
