/*
 * Deals area damage from one call: it collects the colliders around a centre, finds the damageable
 * behind each, damages it, and then spawns the effect at that centre. A collider without a
 * damageable is passed over.
 */
#include "game/weapons/explosion_damage.h"

#include <span>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/foundation/pooling/pooling.h"
#include "game/weapons/weapon_hits.h"

namespace Game {

engine::Vec3 ExplosionDamage::ExplosionPoint() const {
  engine::Node* p = explosionPoint.Get();
  return p ? p->Position() : GetNode()->Position();
}

void ExplosionDamage::Explode() {
  // Written as a negated test so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0.f)) {
    engine::log::Error("ExplosionDamage on '{}': radius {} is not above 0; nothing is damaged", GetNode()->Name(),
                       radius);
    return;
  }
  engine::Vec3 centre = ExplosionPoint();
  engine::PhysicsWorld& physics = engine::GetPhysicsWorld(GetEngine());
  // Brings the physics world up to date with nodes moved since its last step, so the query tests
  // where they stand now.
  physics.SyncTransforms();
  size_t n = physics.OverlapSphere(centre, radius, std::span<engine::Collider*>(_hits), damageMask,
                                   engine::QueryTriggers::Ignore);
  // Stops at n because the array is reused: slots past it may still hold pointers from an earlier
  // explosion.
  for (size_t i = 0; i < n; ++i)
    if (IDamageable* d = _hits[i] ? FindDamageable(_hits[i]->GetNode()) : nullptr) InflictDamage(*d);
  // The effect takes the identity rotation, however the node is turned, and plays even when
  // nothing was hit.
  if (explosionFx) Pooling::PoolRegistry::Spawn(*explosionFx, centre, engine::Quat(1, 0, 0, 0));
}

void ExplosionDamage::InflictDamage(IDamageable& damageable) { damageable.Damage(damage, ExplosionPoint(), this); }

void ExplosionDamage::Reflect(engine::reflect::TypeBuilder<ExplosionDamage>& t) {
  t.Base<engine::Component>()
      .Field<&ExplosionDamage::damageMask>("damageMask")
      .AnyFinite()
      .Field<&ExplosionDamage::damage>("damage")
      .Range(0, 1e6)
      .Field<&ExplosionDamage::radius>("radius")
      .Range(0.001, 10000)
      .Field<&ExplosionDamage::explosionPoint>("explosionPoint")
      .Field<&ExplosionDamage::explosionFx>("explosionFx")
      .Method<&ExplosionDamage::Explode>("Explode");
}

void RegisterExplosionDamageTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<ExplosionDamage>(r, "ExplosionDamage");
}

}  // namespace Game
