/*
 * Validates the weapon's data and fires one shot per bullet spawn, each either a pooled projectile
 * or a raycast that damages at once. Callers aim with AimSpawnsAt or AimRaysAlong, ask CanFire and
 * then call Fire, which itself tests neither the data nor the fire rate. Initialize has to come
 * before projectile shots, because it fills the record they are launched with. An aim stays set
 * after the shot.
 */
#include "game/weapons/ranged_weapon.h"

#include <cmath>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/sprite.h"
#include "game/damage/damageable.h"
#include "game/player/node_velocity.h"
#include "game/weapons/projectile.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_hits.h"

namespace Game {

// --- RangedWeapon ---

void RangedWeapon::Awake() { CheckData(); }

// Keeps the verdict so that CanFire needs only a flag; data changed later is not judged again
// until this is called.
void RangedWeapon::CheckData() {
  _dataChecked = true;
  auto problems = CheckWeaponData(data);
  _dataValid = problems.empty();
  for (const auto& p : problems)
    engine::log::Error("RangedWeapon '{}': data/{}: {}; it will not fire", GetNode() ? GetNode()->Name() : "?", p.field,
                       p.message);
}

bool RangedWeapon::CanFire() const {
  if (!_dataValid) return false;
  // fireRate is a gap in seconds, not shots per second: at 0.5, a shot at time 10 allows the next
  // at 10.5.
  return GetEngine().GetTime().time - _lastFireTime >= data.fireRate;
}

void RangedWeapon::Initialize() {
  // Covers an Initialize that comes before Awake.
  if (!_dataChecked) CheckData();
  // Treats time 0 as the last shot, so a weapon initialised later than fireRate seconds into the
  // game can fire at once.
  _lastFireTime = 0.f;
  _projectileData.InitFromWeaponData(this, data);
  OverrideFireDirection = false;
  FireDirections.resize(bulletSpawns.size());
  for (size_t i = 0; i < bulletSpawns.size(); ++i) {
    engine::Node* spawn = bulletSpawns[i].Get();
    FireDirections[i] = (spawn ? spawn : GetNode())->Forward();
  }
}

void RangedWeapon::AimSpawnsAt(engine::Vec3 point) {
  FireDirections.resize(bulletSpawns.size());
  for (size_t i = 0; i < bulletSpawns.size(); ++i) {
    const engine::Node* spawn = bulletSpawns[i].Get();
    const engine::Vec3 to = spawn ? point - spawn->Position() : engine::Vec3(0);
    const float len = glm::length(to);
    // Each spawn gets its own direction, so the shots meet at the point: from x -1 and x 1 towards
    // x 0 they lean inwards. A spawn already at the point has no direction to it and keeps its
    // forward, which avoids dividing by zero.
    FireDirections[i] = len > 1e-6f ? to / len : (spawn ? spawn->Forward() : engine::kForward);
  }
  OverrideFireDirection = true;
}

void RangedWeapon::AimRaysAlong(const engine::Ray& ray) {
  // Every spawn gets the same ray, so raycast shots ignore where the spawns stand. Projectiles do
  // not use these rays.
  FireRays.assign(bulletSpawns.size(), ray);
  OverrideFireRays = true;
}

void RangedWeapon::Fire() {
  engine::PhysicsWorld* physics = &engine::GetPhysicsWorld(GetEngine());
  for (size_t i = 0; i < bulletSpawns.size(); ++i) {
    engine::Node* spawn = bulletSpawns[i].Get();
    // An empty spawn entry still fires, from the weapon's own node.
    if (!spawn) spawn = GetNode();
    // The index test covers spawns added since the last aim; they fire along their own forward.
    engine::Vec3 d = OverrideFireDirection && i < FireDirections.size() ? FireDirections[i] : spawn->Forward();
    engine::Quat r = engine::LookRotation(d, engine::kUp);
    // With useProjectile set but no template, the shot falls through to the raycast.
    if (data.useProjectile && data.projectileTemplate) {
      if (Projectile* p = Projectile::Get(*data.projectileTemplate, spawn->Position(), r))
        p->Initialize(_projectileData);
      continue;
    }
    // The range counts from the ray's origin, which for an override need not be the spawn.
    engine::Ray ray = OverrideFireRays && i < FireRays.size() ? FireRays[i] : engine::Ray{spawn->Position(), d};
    engine::RaycastHit hit;
    if (!physics || !physics->Raycast(ray, hit, data.raycastRange, data.raycastMask, engine::QueryTriggers::Ignore))
      continue;
    engine::Collider* c = hit.collider.Get();
    IDamageable* target = c ? FindDamageable(c->GetNode()) : nullptr;
    if (!target) continue;
    target->Damage(data.power, hit.point, this);
    engine::Template* fx = target->LastDamageData().IsResisted() && resistedDamageFx ? resistedDamageFx : damageFx;
    PlayDamageFx(hit, fx);
  }
  // From here on things happen once per Fire, however many spawns there are and whether or not
  // they hit.
  onFire.Invoke();
  if (shakeCameraOnFire && onCameraShake) onCameraShake->Invoke(cameraShakeData);
  // Stamped after onFire, so a listener that asks CanFire there is still judged by the shot
  // before.
  _lastFireTime = GetEngine().GetTime().time;
  TriggerFired();
}

void RangedWeapon::PlayDamageFx(const engine::RaycastHit& hit, engine::Template* fx) {
  if (!fx) return;
  Pooling::PoolRegistry::Spawn(*fx, hit.point, DamageFxRotation(rotateDamageFxTowardsImpactNormal, hit.normal, fx));
}

void RangedWeapon::Reflect(engine::reflect::TypeBuilder<RangedWeapon>& t) {
  using W = RangedWeapon;
  t.Base<Weapon>()
      .Field<&W::data>("data")
      .Field<&W::reticleSprite>("reticleSprite")
      .Field<&W::rotateDamageFxTowardsImpactNormal>("rotateDamageFxTowardsImpactNormal")
      .Field<&W::shakeCameraOnFire>("shakeCameraOnFire")
      .Field<&W::cameraShakeData>("cameraShakeData")
      .Field<&W::bulletSpawns>("bulletSpawns")
      .Field<&W::damageFx>("damageFx")
      .Field<&W::resistedDamageFx>("resistedDamageFx")
      .Field<&W::onFire>("onFire")
      .Field<&W::onCameraShake>("onCameraShake")
      .Writes()
      .Method<&W::Fire>("Fire");
}

// Adds no fields of its own, but the separate type lets a handle accept this weapon alone.
void SniperWeapon::Reflect(engine::reflect::TypeBuilder<SniperWeapon>& t) { t.Base<RangedWeapon>(); }

void RegisterRangedWeaponTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<RangedWeapon>(r, "RangedWeapon");
  Add<SniperWeapon>(r, "SniperWeapon");
}

}  // namespace Game
