#pragma once
// Throwables: a weapon that holds one projectile in the hand and throws it in two
// steps driven by an animation (asked, released at the clip's moment, the next one
// put in the hand at its end); the knife flying straight and spinning, the grenade
// flying an arc then falling as a body and setting off its explosion.

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/damage/effects/damage_effects.h"
#include "game/weapons/explosion_damage.h"
#include "game/weapons/projectile.h"

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace Game {

class ThrowableWeapon : public WeaponWith<ThrowableWeaponData> {
 public:
  engine::Vec3 throwRotationOffset{0};  // Euler degrees, added to a launched projectile

  WeaponKind Kind() const override { return WeaponKind::Throwable; }
  const ProjectileData& GetProjectileData() const { return _projectileData; }
  float LastThrowTime() const { return _lastThrowTime; }
  Projectile* CurrentProjectile() const { return _current.Get(); }
  engine::Vec3 ThrowDestination() const { return _throwDestination; }
  engine::Vec3 ThrowRotationOffset() const { return throwRotationOffset; }

  // A projectile is held and the time between throws has passed.
  bool CanThrow() const;
  void Initialize() override;
  // Records the destination and announces the throw (callers test CanThrow).
  virtual void Throw(engine::Vec3 destination);
  // The release moment: the held projectile leaves towards the destination.
  virtual void OnThrowEvent();
  // The end of the throw: the next projectile is put in the hand.
  virtual void OnThrowOverEvent();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<ThrowableWeapon>& t);

 private:
  void SpawnProjectile();
  // Whether the pool can hand out a projectile now (asked before spawning, so a full pool
  // is not asked, and does not complain, every frame).
  bool PoolHasRoom() const;
  ProjectileData _projectileData;
  bool _wantsProjectile = false;  // the hand should hold one and does not (a full pool)
  float _lastThrowTime = 0.f;
  bool _thrownOnce = false;
  engine::Handle<Projectile> _current;
  engine::Vec3 _throwDestination{0};
};

// A projectile that spins its model as it flies.
class ThrowableProjectile : public Projectile {
 public:
  engine::Handle<engine::Node> rotationOffset;  // the spinning model
  float rotateAnglePerMeter = 90.f;
  engine::Vec3 rotateAxis{0, 1, 0};

  ThrowableWeapon* Weapon() const;
  engine::Quat InitialRotationOffset() const { return _initialRotationOffset; }

  void Awake() override;
  void Update() override;
  void OnReleased() override;
  static void Reflect(engine::reflect::TypeBuilder<ThrowableProjectile>& t);

 private:
  engine::Quat _initialRotationOffset{1, 0, 0, 0};
};

class Knife : public ThrowableProjectile {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Knife>& t);
};

class Grenade : public ThrowableProjectile {
 public:
  engine::Handle<ExplosionDamage> explosionDamage;
  engine::Handle<engine::Rigidbody> body;
  float throwHeight = 2.f;
  engine::Ease throwEase = engine::Ease::Linear;

  // The arc's duration for its launch (distance / speed).
  float FlightDuration() const { return _flightDuration; }
  bool IsFlying() const { return _throwSeq.IsActive(); }

  void Initialize(const ProjectileData& data) override;
  void UpdatePosition(float) override {}
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnReleased() override;
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<Grenade>& t);

 private:
  engine::Tween _throwSeq;
  engine::Vec3 _spawnPosition{0};
  float _totalDistance = 0.f;
  float _flightDuration = 0.f;
};

void RegisterThrowableTypes(engine::reflect::Registry& registry);

}  // namespace Game
