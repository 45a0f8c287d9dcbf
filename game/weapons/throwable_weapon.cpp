/*
 * Takes a projectile from the pool to the hand, through its flight and back. OnEnable or
 * OnThrowOverEvent fills the hand, LateUpdate keeps the held projectile on it, Throw stores a
 * destination, and OnThrowEvent launches towards it and empties the hand. The launch data links a
 * projectile back to its weapon, which is how a grenade learns its destination. A grenade follows
 * a tween while its body is kinematic, then falls under physics; OnReleased undoes this for the
 * next use.
 */
#include "game/weapons/throwable_weapon.h"

#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/player/node_velocity.h"
#include "game/weapons/weapon_hits.h"

namespace Game {

// --- ThrowableWeapon ---

bool ThrowableWeapon::CanThrow() const {
  if (!_current) return false;
  // Right after Initialize the last throw is long past, however young the game clock is.
  return !_thrownOnce || GetEngine().GetTime().time - _lastThrowTime >= data.timeBetweenThrow;
}

// The launch data built here names this weapon and is what OnThrowEvent hands to the projectile,
// so this must run before the first throw.
void ThrowableWeapon::Initialize() {
  _lastThrowTime = 0.f;
  _thrownOnce = false;
  _projectileData.InitFromWeaponData(this, data);
}

// The destination is stored before the announcement, so a listener that goes straight to the
// release already reads the new one.
void ThrowableWeapon::Throw(engine::Vec3 destination) {
  _throwDestination = destination;
  TriggerFired();
}

// The wait between throws counts from here, not from Throw: a release at 10 s with
// timeBetweenThrow 1.5 allows the next at 11.5 s, if the hand is full again by then.
void ThrowableWeapon::OnThrowEvent() {
  Projectile* p = _current.Get();
  if (!p) return;
  p->Initialize(_projectileData);
  engine::Vec3 d = _throwDestination - GetNode()->Position();
  float len = glm::length(d);
  // A destination on the hand itself has no direction: the throw goes where the hand points.
  engine::Vec3 dir = len > 1e-4f ? d / len : GetNode()->Forward();
  p->GetNode()->SetRotation(engine::LookRotation(dir, engine::kUp) * engine::EulerDegrees(throwRotationOffset));
  // Letting go of the handle stops LateUpdate from pulling the projectile back to the hand, and
  // OnDisable from returning it in mid-flight.
  _current = nullptr;
  _lastThrowTime = GetEngine().GetTime().time;
  _thrownOnce = true;
}

void ThrowableWeapon::OnThrowOverEvent() {
  if (!_current) SpawnProjectile();
}

void ThrowableWeapon::SpawnProjectile() {
  if (!data.projectileTemplate) return;
  _current = Projectile::Get(*data.projectileTemplate, GetNode()->Position(), GetNode()->Rotation());
  // A full pool leaves the hand empty for now; it tries again once a projectile comes back.
  _wantsProjectile = !_current;
}

// No pool yet and a capacity of 0 both count as room. With capacity 3 and 3 projectiles made,
// there is room only while at least one is released.
bool ThrowableWeapon::PoolHasRoom() const {
  const engine::Node* root = data.projectileTemplate ? data.projectileTemplate->Root() : nullptr;
  const Pooling::PoolManager* pool = root ? Pooling::PoolRegistry::Find(*root) : nullptr;
  return !pool || pool->Capacity() == 0 || pool->ReleasedCount() > 0 ||
         pool->TotalCount() < static_cast<size_t>(pool->Capacity());
}

void ThrowableWeapon::OnEnable() {
  if (!_current) SpawnProjectile();
}

void ThrowableWeapon::OnDisable() {
  if (Projectile* p = _current.Get()) p->Return();
  _current = nullptr;
  _wantsProjectile = false;
}

void ThrowableWeapon::LateUpdate() {
  if (_wantsProjectile && !_current && PoolHasRoom()) SpawnProjectile();
  if (Projectile* p = _current.Get()) {
    p->GetNode()->SetPosition(GetNode()->Position());
    p->GetNode()->SetRotation(GetNode()->Rotation());
  }
}

void ThrowableWeapon::Reflect(engine::reflect::TypeBuilder<ThrowableWeapon>& t) {
  t.Base<Weapon>()
      .Field<&ThrowableWeapon::data>("data")
      .Field<&ThrowableWeapon::throwRotationOffset>("throwRotationOffset")
      .Method<&ThrowableWeapon::OnThrowEvent>("OnThrowEvent")
      .Method<&ThrowableWeapon::OnThrowOverEvent>("OnThrowOverEvent");
}

// --- ThrowableProjectile ---

ThrowableWeapon* ThrowableProjectile::Weapon() const { return dynamic_cast<ThrowableWeapon*>(Data().GetWeapon()); }

// The starting rotation is kept for OnReleased; without it a reused projectile would begin at the
// angle where its last flight ended.
void ThrowableProjectile::Awake() {
  Projectile::Awake();
  if (engine::Node* r = rotationOffset.Get()) _initialRotationOffset = r->LocalRotation();
}

void ThrowableProjectile::Update() {
  Projectile::Update();
  if (!Initialized() || Damaged()) return;
  engine::Node* r = rotationOffset.Get();
  if (!r) return;
  // The product is per component, so only speed along forwardVector counts: (1, 0, 10) with (0, 0,
  // 1) gives 10.
  engine::Vec3 along = LocalVelocity() * forwardVector;
  float travel = glm::length(along) * GetEngine().GetTime().deltaTime;
  float axisLen = glm::length(rotateAxis);
  if (axisLen <= 0) return;
  // Dividing by the length leaves only the axis direction. At 90 degrees per meter, speed 10 and a
  // 0.02 s frame, travel is 0.2 and the model turns 18 degrees.
  r->SetLocalRotation(r->LocalRotation() * engine::EulerDegrees(rotateAxis / axisLen * (rotateAnglePerMeter * travel)));
}

void ThrowableProjectile::OnReleased() {
  Projectile::OnReleased();
  if (engine::Node* r = rotationOffset.Get()) r->SetLocalRotation(_initialRotationOffset);
}

void ThrowableProjectile::Reflect(engine::reflect::TypeBuilder<ThrowableProjectile>& t) {
  t.Base<Projectile>()
      .Field<&ThrowableProjectile::rotationOffset>("rotationOffset")
      .Field<&ThrowableProjectile::rotateAnglePerMeter>("rotateAnglePerMeter")
      .Range(-10000, 10000)
      .Field<&ThrowableProjectile::rotateAxis>("rotateAxis");
}

void Knife::Reflect(engine::reflect::TypeBuilder<Knife>& t) { t.Base<ThrowableProjectile>(); }

// --- Grenade ---

void Grenade::Awake() {
  ThrowableProjectile::Awake();
  if (engine::Rigidbody* b = body.Get()) {
    b->SetKinematic(true);
    b->SetUseGravity(false);
  }
}

void Grenade::Initialize(const ProjectileData& launch) {
  ThrowableProjectile::Initialize(launch);
  if (ExplosionDamage* e = explosionDamage.Get()) e->SetDamage(launch.power);
  // Touching passes nothing: the damage is the explosion's.
  ProjectileData touch = Data();
  // A launch power of 50 thus means 50 in the explosion and 0 on contact.
  touch.power = 0;
  Projectile::SetData(touch);
  // A grenade bounces off what it meets once it falls.
  if (engine::Collider* c = collider.Get()) c->isTrigger = false;
  // Without a throwable weapon the destination is the grenade's own position, so the distance is 0
  // and it drops at once.
  ThrowableWeapon* w = Weapon();
  engine::Vec3 destination = w ? w->ThrowDestination() : GetNode()->Position();
  _spawnPosition = GetNode()->Position();
  _totalDistance = glm::length(destination - _spawnPosition);
  if (_throwSeq.IsActive()) _throwSeq.Kill(false);
  // The negated test refuses NaN along with zero and negative speeds.
  if (!(launch.speed > 0.f)) {
    engine::log::Error("Grenade '{}': projectile speed {} is not above 0; it drops where it is", GetNode()->Name(),
                       launch.speed);
    _flightDuration = 0;
  } else {
    // Uses the straight-line distance, whatever throwHeight is: 12 m at speed 8 takes 1.5 s.
    _flightDuration = _totalDistance / launch.speed;
  }
  engine::Handle<Grenade> self(this);
  auto land = [self] {
    Grenade* g = self.Get();
    if (!g) return;
    g->_throwSeq = engine::Tween();
    if (engine::Rigidbody* b = g->body.Get()) {
      b->SetKinematic(false);
      b->SetUseGravity(true);
      // Carries the node's velocity into the fall; without nodeVelocity the grenade falls from
      // rest.
      b->SetVelocity(g->nodeVelocity ? g->nodeVelocity->velocity : engine::Vec3(0));
      b->WakeUp();
    }
  };
  if (_flightDuration <= 0.f) {
    land();
    return;
  }
  _throwSeq = engine::Tweens(GetEngine())
                  .JumpTo(GetNode(), destination, throwHeight, 1, _flightDuration)
                  .SetEase(throwEase)
                  .OnComplete(land);
}

// With isTrigger off, contacts arrive as collisions; passing them on gives them the same handling
// as trigger contacts.
void Grenade::OnCollisionEnter(const engine::Collision& collision) {
  if (engine::Collider* other = collision.collider.Get()) OnTriggerEnter(*other);
}

// Puts the body back as Awake left it and drops an unfinished arc, which would otherwise go on
// moving the pooled node.
void Grenade::OnReleased() {
  ThrowableProjectile::OnReleased();
  if (_throwSeq.IsActive()) _throwSeq.Kill(false);
  _throwSeq = engine::Tween();
  if (engine::Rigidbody* b = body.Get()) {
    b->SetKinematic(true);
    b->SetUseGravity(false);
    b->SetVelocity(engine::Vec3(0));
  }
}

void Grenade::Reflect(engine::reflect::TypeBuilder<Grenade>& t) {
  t.Base<ThrowableProjectile>()
      .Field<&Grenade::explosionDamage>("explosionDamage")
      .Field<&Grenade::body>("body")
      .Field<&Grenade::throwHeight>("throwHeight")
      .Range(0, 1000)
      .Field<&Grenade::throwEase>("throwEase");
}

void RegisterThrowableTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<ThrowableWeapon>(r, "ThrowableWeapon");
  Add<ThrowableProjectile>(r, "ThrowableProjectile");
  Add<Knife>(r, "Knife");
  RegisterExplosionDamageTypes(r);  // the grenade holds one
  Add<Grenade>(r, "Grenade");
}

}  // namespace Game
