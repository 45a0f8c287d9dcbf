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
#include "game/weapons/weapon_events.h"

namespace Game {

IDamageable* FindDamageable(engine::Node* node) { return node ? node->GetComponentInParent<Damageable>() : nullptr; }

engine::Quat DamageFxRotation(bool rotateTowardsNormal, engine::Vec3 normal, const engine::Template* fx) {
  engine::Quat base = rotateTowardsNormal ? engine::EulerDegrees(normal) : engine::Quat(1, 0, 0, 0);
  const engine::Node* root = fx ? fx->Root() : nullptr;
  return root ? base * root->LocalRotation() : base;
}

// --- RangedWeapon ---

void RangedWeapon::Awake() { CheckData(); }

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
  return GetEngine().GetTime().time - _lastFireTime >= data.fireRate;
}

void RangedWeapon::Initialize() {
  if (!_dataChecked) CheckData();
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
    FireDirections[i] = len > 1e-6f ? to / len : (spawn ? spawn->Forward() : engine::kForward);
  }
  OverrideFireDirection = true;
}

void RangedWeapon::AimRaysAlong(const engine::Ray& ray) {
  FireRays.assign(bulletSpawns.size(), ray);
  OverrideFireRays = true;
}

void RangedWeapon::Fire() {
  engine::PhysicsWorld* physics = &engine::GetPhysicsWorld(GetEngine());
  for (size_t i = 0; i < bulletSpawns.size(); ++i) {
    engine::Node* spawn = bulletSpawns[i].Get();
    if (!spawn) spawn = GetNode();
    engine::Vec3 d = OverrideFireDirection && i < FireDirections.size() ? FireDirections[i] : spawn->Forward();
    engine::Quat r = engine::LookRotation(d, engine::kUp);
    if (data.useProjectile && data.projectileTemplate) {
      if (Projectile* p = Projectile::Get(*data.projectileTemplate, spawn->Position(), r))
        p->Initialize(_projectileData);
      continue;
    }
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
  onFire.Invoke();
  if (shakeCameraOnFire && onCameraShake) onCameraShake->Invoke(cameraShakeData);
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

void SniperWeapon::Reflect(engine::reflect::TypeBuilder<SniperWeapon>& t) { t.Base<RangedWeapon>(); }

// --- Projectile ---

engine::Vec3 Projectile::Velocity() const { return nodeVelocity ? nodeVelocity->velocity : engine::Vec3(0); }
engine::Vec3 Projectile::LocalVelocity() const { return nodeVelocity ? nodeVelocity->localVelocity : engine::Vec3(0); }

bool Projectile::TryGetHitWeaponType(const DamageType*& type) const {
  const Weapon* w = _data.GetWeapon();
  return w && w->TryGetHitWeaponType(type);
}

void Projectile::Awake() {
  if (collider) collider->SetEnabled(false);
}

void Projectile::Initialize(const ProjectileData& d) {
  _data = d;
  _damaged = false;
  _lifeTime = d.lifeTime;
  if (engine::Collider* c = collider.Get()) {
    c->GetNode()->SetLayer(d.layer);
    c->isTrigger = true;
    c->SetEnabled(true);
  }
  _initialized = true;
  onInitialized.Invoke();
}

void Projectile::UpdatePosition(float dt) {
  engine::Node* n = GetNode();
  n->SetPosition(n->Position() + n->TransformDirection(forwardVector) * (_data.speed * dt));
}

void Projectile::Tick(float dt) {
  if (!_initialized || _damaged) return;
  UpdatePosition(dt);
  _lifeTime -= dt;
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
  _damaged = true;
  engine::Vec3 position = GetNode()->Position();
  target->Damage(_data.power, position, this);
  onDamage.Invoke();
  engine::Vec3 away = position - other.GetNode()->Position();
  float len = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
  engine::Vec3 normal = len > 0 ? away / len : engine::Vec3(0);
  engine::Template* fx = target->LastDamageData().IsResisted() && resistedDamageFx ? resistedDamageFx : damageFx;
  PlayDamageFx(position, normal, fx);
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

void RegisterRangedWeaponTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<RangedWeapon>(r, "RangedWeapon");
  Add<SniperWeapon>(r, "SniperWeapon");
  Add<Projectile>(r, "Projectile");
}

}  // namespace Game
