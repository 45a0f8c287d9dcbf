/*
 * Carries a pooled object through launch, flight and return. Initialize stores the record and arms
 * the collider, Tick moves and ages the projectile, a trigger contact deals the damage, and
 * OnReleased disarms it for its next launch. Two flags, _initialized and _damaged, gate both Tick
 * and OnTriggerEnter, so it neither moves nor hurts before its launch or after its hit.
 */
#include "game/weapons/projectile.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/damage/damageable.h"
#include "game/player/node_velocity.h"
#include "game/weapons/weapon_hits.h"

namespace Game {

engine::Vec3 Projectile::Velocity() const { return nodeVelocity ? nodeVelocity->velocity : engine::Vec3(0); }
engine::Vec3 Projectile::LocalVelocity() const { return nodeVelocity ? nodeVelocity->localVelocity : engine::Vec3(0); }

bool Projectile::TryGetHitWeaponType(const DamageType*& type) const {
  const Weapon* w = _data.GetWeapon();
  // False when the launching weapon is gone, and type is then left as the caller set it.
  return w && w->TryGetHitWeaponType(type);
}

void Projectile::Awake() {
  // Off until Initialize, so an object that is spawned but not yet launched touches nothing.
  if (collider) collider->SetEnabled(false);
}

void Projectile::Initialize(const ProjectileData& d) {
  _data = d;
  _damaged = false;
  _lifeTime = d.lifeTime;
  if (engine::Collider* c = collider.Get()) {
    c->GetNode()->SetLayer(d.layer);
    c->isTrigger = true;
    // Enabled only after the layer and trigger flag are set, so no contact is made with the
    // settings of an earlier launch.
    c->SetEnabled(true);
  }
  _initialized = true;
  onInitialized.Invoke();
}

void Projectile::UpdatePosition(float dt) {
  engine::Node* n = GetNode();
  // forwardVector is in the node's own space and is not normalised, so its length scales the
  // speed: length 1, speed 20 and dt 0.05 move it 1 unit.
  n->SetPosition(n->Position() + n->TransformDirection(forwardVector) * (_data.speed * dt));
}

void Projectile::Tick(float dt) {
  if (!_initialized || _damaged) return;
  UpdatePosition(dt);
  _lifeTime -= dt;
  // Tested after the move, so even a life of 0 gets one step before the projectile returns.
  if (_lifeTime <= 0.f) {
    onLifeEnded.Invoke();
    Return();
  }
}

void Projectile::Update() { Tick(GetEngine().GetTime().deltaTime); }

void Projectile::OnTriggerEnter(engine::Collider& other) {
  if (!_initialized || _damaged) return;
  IDamageable* target = FindDamageable(other.GetNode());
  if (!target) return;
  // Set before Damage runs, so a second contact, even one raised from within that call, does no
  // more damage.
  _damaged = true;
  engine::Vec3 position = GetNode()->Position();
  target->Damage(_data.power, position, this);
  onDamage.Invoke();
  engine::Vec3 away = position - other.GetNode()->Position();
  float len = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
  // An approximation, pointing from the other collider's node to the projectile. When both share a
  // position it stays zero, which avoids dividing by zero.
  engine::Vec3 normal = len > 0 ? away / len : engine::Vec3(0);
  // Read after Damage so that it tells of this hit. A resisted hit with no effect of its own falls
  // back to damageFx.
  engine::Template* fx = target->LastDamageData().IsResisted() && resistedDamageFx ? resistedDamageFx : damageFx;
  PlayDamageFx(position, normal, fx);
  // Otherwise the projectile stays where it hit, since Tick neither moves nor ages it any more,
  // until Return is called.
  if (autoReturnOnDamage) Return();
}

void Projectile::PlayDamageFx(engine::Vec3 position, engine::Vec3 normal, engine::Template* fx) {
  if (!fx) return;
  Pooling::PoolRegistry::Spawn(*fx, position, DamageFxRotation(rotateDamageFxTowardsImpactNormal, normal, fx));
}

void Projectile::OnReleased() {
  Poolable<Projectile>::OnReleased();
  _lifeTime = 0.f;
  _damaged = false;
  if (collider) collider->SetEnabled(false);
  _initialized = false;
}

void Projectile::Reflect(engine::reflect::TypeBuilder<Projectile>& t) {
  using P = Projectile;
  t.Base<Pooling::PoolableComponent>()
      .Field<&P::deactivateOnRelease>("deactivateOnRelease")
      .Field<&P::onSpawned>("onSpawned")
      .Field<&P::onReleased>("onReleased")
      .Field<&P::rotateDamageFxTowardsImpactNormal>("rotateDamageFxTowardsImpactNormal")
      .Field<&P::autoReturnOnDamage>("autoReturnOnDamage")
      .Field<&P::forwardVector>("forwardVector")
      .Field<&P::nodeVelocity>("nodeVelocity")
      .Field<&P::collider>("collider")
      .Field<&P::damageFx>("damageFx")
      .Field<&P::resistedDamageFx>("resistedDamageFx")
      .Field<&P::onInitialized>("onInitialized")
      .Field<&P::onDamage>("onDamage")
      .Field<&P::onLifeEnded>("onLifeEnded")
      .Method<&P::Return>("Return");
}

void RegisterProjectileTypes(engine::reflect::Registry& r) { engine::reflect::Add<Projectile>(r, "Projectile"); }

}  // namespace Game
