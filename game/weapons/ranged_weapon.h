#pragma once
// A weapon that shoots from each of its spawn nodes: a pooled projectile or an
// instant hit-scan ray per node, a hit effect on damageables (another when the
// target resisted), then the shot's closing notifications.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "game/foundation/pooling/pooling.h"
#include "game/damage/effects/damage_effects.h"
#include "game/player/camera_shake_data.h"
#include "game/weapons/weapon.h"

namespace engine {
class Collider;
class Sprite;
struct RaycastHit;
}  // namespace engine

namespace Game {

class NodeVelocity;
class IDamageable;

// The damageable hit on a collider's node or its nearest active ancestor, or null.
IDamageable* FindDamageable(engine::Node* node);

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

// The moving, pooled object a ranged or throwable weapon launches.
class Projectile : public Pooling::Poolable<Projectile>, public IWeaponDamageSource, public IProjectileDamageSource {
 public:
  bool rotateDamageFxTowardsImpactNormal = true;
  bool autoReturnOnDamage = true;
  engine::Vec3 forwardVector{0, 0, 1};
  engine::Handle<NodeVelocity> nodeVelocity;
  engine::Handle<engine::Collider> collider;
  engine::Template* damageFx = nullptr;
  engine::Template* resistedDamageFx = nullptr;
  engine::Event<> onInitialized;
  engine::Event<> onDamage;
  engine::Event<> onLifeEnded;  // its life ran out (raised just before it goes back to its pool)

  float LifeTime() const { return _lifeTime; }
  bool Damaged() const { return _damaged; }
  bool Initialized() const { return _initialized; }
  ProjectileData Data() const { return _data; }
  engine::Vec3 Velocity() const;
  engine::Vec3 LocalVelocity() const;
  const std::string& ProjectileTag() const override { return GetNode()->Tag(); }
  engine::Vec3 ProjectileVelocity() const override { return Velocity(); }

  // Launches it with a copy of the record.
  virtual void Initialize(const ProjectileData& data);
  virtual void UpdatePosition(float dt);
  virtual void PlayDamageFx(engine::Vec3 position, engine::Vec3 normal, engine::Template* fx);
  // Moves and ages it by dt; returns it to its pool when its life is over.
  void Tick(float dt);

  // Judged by the weapon that launched it.
  bool TryGetHitWeaponType(const DamageType*& type) const override;

  void OnReleased() override;
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::reflect::TypeBuilder<Projectile>& t);

 protected:
  void SetData(const ProjectileData& d) { _data = d; }

 private:
  ProjectileData _data;
  float _lifeTime = 0.f;
  bool _damaged = false;
  bool _initialized = false;
};

// The hit effect's rotation: the normal's components read as Euler degrees
// (not a look rotation), times the effect template's own rotation.
engine::Quat DamageFxRotation(bool rotateTowardsNormal, engine::Vec3 normal, const engine::Template* fx);

// Ranged weapons and projectiles (RegisterWeaponTypes calls it).
void RegisterRangedWeaponTypes(engine::reflect::Registry& registry);

}  // namespace Game
