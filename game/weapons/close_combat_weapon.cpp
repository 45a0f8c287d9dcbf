/*
 * Deals damage when a blade touches something damageable, and shows a sword's trails according to
 * its speed. A collision is stored first, then the target is damaged with this weapon as the
 * source, and the target's damage data then picks the hit effect. The sword adds a velocity test
 * in each LateUpdate that switches the trail nodes and clears a trail whose state has flipped.
 */
#include "game/weapons/close_combat_weapon.h"

#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/render/trail_renderer.h"
#include "game/foundation/pooling/pooling.h"
#include "game/player/node_velocity.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_hits.h"

namespace Game {

// Returns false and leaves both outputs untouched until a damaging collision with at least one
// contact point has been stored.
bool CloseCombatWeapon::LastDamageContact(engine::Vec3& point, engine::Vec3& normal) const {
  if (!_hasDamaged || _lastDamageCollision.contactCount == 0) return false;
  point = _lastDamageCollision.GetContact().point;
  normal = _lastDamageCollision.GetContact().normal;
  return true;
}

void CloseCombatWeapon::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* other = collision.collider.Get();
  IDamageable* target = other ? FindDamageable(other->GetNode()) : nullptr;
  if (!target) return;  // scenery: no damage, the last damaging contact stays
  // Must come before Damage: the target receives this weapon as the source and may ask it for the
  // last contact while handling the blow.
  SetLastDamageCollision(collision);
  const engine::ContactPoint& contact = collision.GetContact();
  engine::Vec3 point = collision.contactCount > 0 ? contact.point : other->GetNode()->Position();
  target->Damage(data.power, point, this);
  // Read after Damage, so the choice rests on the target's data as this blow left it. Without a
  // resisted effect the ordinary one plays.
  engine::Template* fx = target->LastDamageData().IsResisted() && resistedDamageFx ? resistedDamageFx : damageFx;
  PlayDamageFx(contact, fx);
  OnDamage(*target);
}

void CloseCombatWeapon::PlayDamageFx(const engine::ContactPoint& contact, engine::Template* fx) {
  if (!fx) return;
  Pooling::PoolRegistry::Spawn(*fx, contact.point,
                               DamageFxRotation(rotateDamageFxTowardsImpactNormal, contact.normal, fx));
}

void CloseCombatWeapon::Reflect(engine::reflect::TypeBuilder<CloseCombatWeapon>& t) {
  t.Base<Weapon>()
      .Field<&CloseCombatWeapon::data>("data")
      .Field<&CloseCombatWeapon::rotateDamageFxTowardsImpactNormal>("rotateDamageFxTowardsImpactNormal")
      .Field<&CloseCombatWeapon::damageFx>("damageFx")
      .Field<&CloseCombatWeapon::resistedDamageFx>("resistedDamageFx");
}

engine::Vec3 SwordWeapon::Velocity() const { return nodeVelocity ? nodeVelocity->velocity : engine::Vec3(0); }

void SwordWeapon::Awake() { _trailWasActive.assign(trails.size(), false); }

void SwordWeapon::ActivateTrails(bool activate) {
  // The flags are matched to the trails by index, so a list whose length has changed gets a fresh
  // set, with each trail counted as hidden.
  if (_trailWasActive.size() != trails.size()) _trailWasActive.assign(trails.size(), false);
  for (size_t i = 0; i < trails.size(); ++i) {
    engine::TrailRenderer* trail = trails[i].Get();
    if (!trail) continue;
    trail->GetNode()->SetActive(activate);
    // A trail shown again starts empty: no streak across the time it was hidden.
    if (activate != _trailWasActive[i]) trail->Clear();
    _trailWasActive[i] = activate;
  }
}

void SwordWeapon::LateUpdate() {
  engine::Vec3 v = Velocity();
  // Compares squares, which spares a square root: at the default 0.2 the limit is 0.04, so a
  // velocity of (0.1, 0.2, 0) gives 0.05 and shows the trails. Without a velocity source the speed
  // is 0, which hides them for any threshold above 0.
  ActivateTrails(glm::dot(v, v) >= trailVelocityThreshold * trailVelocityThreshold);
}

void SwordWeapon::Reflect(engine::reflect::TypeBuilder<SwordWeapon>& t) {
  t.Base<CloseCombatWeapon>()
      .Field<&SwordWeapon::nodeVelocity>("nodeVelocity")
      .Field<&SwordWeapon::trails>("trails")
      .Field<&SwordWeapon::trailVelocityThreshold>("trailVelocityThreshold")
      .Range(0, 10000);
}

void RegisterCloseCombatTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<CloseCombatWeapon>(r, "CloseCombatWeapon");
  engine::reflect::Add<SwordWeapon>(r, "SwordWeapon");
}

}  // namespace Game
