#pragma once
// How a body answers one kind of damage: a flinch on a hit and a ragdoll pushed in a
// way that suits the weapon on the kill. Each effect answers only to its own source
// kind, read from the damageable's last hit, so an enemy carries one per weapon family.
// The damage folder sits below the weapons and the enemies: sources and targets are
// seen through the small interfaces here, which those folders implement.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"

namespace Game {

// --- what the effects see of their targets ---

// An enemy, as its effects push it.
class IEnemyEffectTarget {
 public:
  virtual ~IEnemyEffectTarget() = default;
  virtual engine::Node* EffectTargetNode() const = 0;
  // Ragdoll with the push (the enemy skips it when already in its ragdoll).
  virtual void ActivateRagdoll(engine::Vec3 position, engine::Vec3 impulse) = 0;
  // The flinch.
  virtual void TriggerHit() = 0;
};

// An obstacle, as its effects break it.
class IObstacleEffectTarget {
 public:
  virtual ~IObstacleEffectTarget() = default;
  virtual engine::Node* EffectTargetNode() const = 0;
  // Kills it if alive, swaps the whole model for the pieces and throws them.
  virtual void Fracture(engine::Vec3 fracturePoint, engine::Vec3 impulse) = 0;
};

// --- what the effects see of the damage sources ---

// The sniper rifle's hit-scan shots.
class ISniperDamageSource {
 public:
  virtual ~ISniperDamageSource() = default;
};

// Any projectile: bullets, thrown knives, grenades.
class IProjectileDamageSource {
 public:
  virtual ~IProjectileDamageSource() = default;
  virtual const std::string& ProjectileTag() const = 0;
  // Its measured world velocity.
  virtual engine::Vec3 ProjectileVelocity() const = 0;
};

// A blade: the first contact of its last damaging collision.
class ICloseCombatDamageSource {
 public:
  virtual ~ICloseCombatDamageSource() = default;
  // False when it has damaged nothing yet.
  virtual bool LastDamageContact(engine::Vec3& point, engine::Vec3& normal) const = 0;
};

// An explosion: where its node stands and how far it reaches.
class IExplosionDamageSource {
 public:
  virtual ~IExplosionDamageSource() = default;
  virtual float ExplosionRadius() const = 0;
  virtual engine::Vec3 ExplosionNodePosition() const = 0;
};

namespace DamageEffects {

// The push of an explosion on a target: away from the explosion's node and upwards,
// scaled by 1 - distance / radius (not clamped: past the radius it pulls).
engine::Vec3 ExplosionImpulse(engine::Vec3 target, engine::Vec3 explosionNode, float radius, float maxImpulse,
                              float upImpulse, bool factorByDistance = true);

}  // namespace DamageEffects

// The base: finds its target once, at creation.
template <class TTarget>
class DamageEffect : public engine::Component, public IDamageableEffect {
 public:
  TTarget* Target() const { return _target; }
  void Awake() override { _target = GetNode()->template GetComponentInParent<TTarget>(true); }

 protected:
  TTarget* _target = nullptr;
  bool _reported = false;  // a missing target is said once
};

// Answers only to hits whose source is a TSource (or derives from one).
template <class TTarget, class TSource>
class DamageEffectWithSource : public DamageEffect<TTarget> {
 public:
  void OnDamaged(IDamageable& damageable) override {
    if (TSource* s = SourceOf(damageable)) ApplyDamage(damageable, *s);
  }
  void OnKilled(IDamageable& damageable) override {
    if (TSource* s = SourceOf(damageable)) ApplyKill(damageable, *s);
  }
  virtual void ApplyDamage(IDamageable&, TSource&) {}
  virtual void ApplyKill(IDamageable&, TSource&) {}

  static TSource* SourceOf(IDamageable& damageable) {
    return dynamic_cast<TSource*>(damageable.LastDamageData().DamageSource());
  }
};

template <class TSource>
using EnemyDamageEffect = DamageEffectWithSource<IEnemyEffectTarget, TSource>;

class SniperEffectOnEnemy : public EnemyDamageEffect<ISniperDamageSource> {
 public:
  engine::Vec3 ragdollImpulse{0};  // in the damageable's local axes
  void ApplyDamage(IDamageable& damageable, ISniperDamageSource& source) override;
  void ApplyKill(IDamageable& damageable, ISniperDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<SniperEffectOnEnemy>& t);
};

struct ProjectileEffectData {
  std::string tag;
  engine::Vec3 impulse{0};  // in the damageable's local axes
  bool triggerHit = true;
  static void Reflect(engine::reflect::TypeBuilder<ProjectileEffectData>& t);
};

class ProjectileEffectOnEnemy : public EnemyDamageEffect<IProjectileDamageSource> {
 public:
  std::vector<ProjectileEffectData> projectileEffects;
  // The first entry for the projectile's tag, or none.
  const ProjectileEffectData* EntryFor(const IProjectileDamageSource& projectile) const;
  void ApplyDamage(IDamageable& damageable, IProjectileDamageSource& source) override;
  void ApplyKill(IDamageable& damageable, IProjectileDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<ProjectileEffectOnEnemy>& t);
};

class CloseCombatEffectOnEnemy : public EnemyDamageEffect<ICloseCombatDamageSource> {
 public:
  float impulseMagnitude = 5.f;
  void ApplyDamage(IDamageable& damageable, ICloseCombatDamageSource& source) override;
  void ApplyKill(IDamageable& damageable, ICloseCombatDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatEffectOnEnemy>& t);
};

class ExplosionDamageOnEnemy : public EnemyDamageEffect<IExplosionDamageSource> {
 public:
  float maxImpulse = 8.f;
  float upImpulse = 2.f;
  void ApplyDamage(IDamageable& damageable, IExplosionDamageSource& source) override;
  void ApplyKill(IDamageable& damageable, IExplosionDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<ExplosionDamageOnEnemy>& t);
};

template <class TSource>
using ObstacleDamageEffect = DamageEffectWithSource<IObstacleEffectTarget, TSource>;

// Obstacles react only on the kill: a hit that does not kill leaves them whole.
class SniperEffectOnObstacle : public ObstacleDamageEffect<ISniperDamageSource> {
 public:
  bool useImpulse = true;
  engine::Vec3 impulse{0};  // world axes
  void ApplyKill(IDamageable& damageable, ISniperDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<SniperEffectOnObstacle>& t);
};

// An obstacle's entry for one projectile tag (registered as "ObstacleProjectileEffectData":
// the enemy's entry holds the plain name).
struct ObstacleProjectileEffectData {
  std::string tag;
  bool fracture = true;
  engine::Vec3 impulse{0};  // in the damageable's local axes
  static void Reflect(engine::reflect::TypeBuilder<ObstacleProjectileEffectData>& t);
};

class ProjectileEffectOnObstacle : public ObstacleDamageEffect<IProjectileDamageSource> {
 public:
  std::vector<ObstacleProjectileEffectData> projectileEffects;
  const ObstacleProjectileEffectData* EntryFor(const IProjectileDamageSource& projectile) const;
  void ApplyKill(IDamageable& damageable, IProjectileDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<ProjectileEffectOnObstacle>& t);
};

class CloseCombatEffectOnObstacle : public ObstacleDamageEffect<ICloseCombatDamageSource> {
 public:
  float impulseMagnitude = 5.f;
  bool useFracture = true;
  void ApplyKill(IDamageable& damageable, ICloseCombatDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatEffectOnObstacle>& t);
};

class ExplosionDamageOnObstacle : public ObstacleDamageEffect<IExplosionDamageSource> {
 public:
  float maxImpulse = 8.f;
  float upImpulse = 2.f;
  bool useFracture = true;
  bool impulseFactorByDistance = true;
  void ApplyKill(IDamageable& damageable, IExplosionDamageSource& source) override;
  static void Reflect(engine::reflect::TypeBuilder<ExplosionDamageOnObstacle>& t);
};

void RegisterDamageEffectTypes(engine::reflect::Registry& registry);

}  // namespace Game
