#pragma once
// The moving, pooled object a ranged or throwable weapon launches: it flies along its
// forward vector for its life, damages the first damageable it touches and plays a hit
// effect there.

#include <string>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "game/damage/effects/damage_effects.h"
#include "game/foundation/pooling/pooling.h"
#include "game/weapons/weapon.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Game {

class NodeVelocity;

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

// Projectiles (RegisterWeaponTypes calls it).
void RegisterProjectileTypes(engine::reflect::Registry& registry);

}  // namespace Game
