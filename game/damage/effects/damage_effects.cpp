/*
 * Turns a hit or a kill into a flinch, a ragdoll push or a fracture. The template base casts the
 * last hit's source to the interface an effect answers to and calls ApplyDamage or ApplyKill when
 * the cast succeeds. Those read position and resistance from LastDamageData, work out an impulse
 * and hand it to the target found in Awake. Impulses tuned in local axes pass through ToWorld
 * first; measured velocities and contact normals are used as they come. The Reflect functions
 * expose the tunable fields, and the registration at the end makes the types known to the
 * registry.
 */
#include "game/damage/effects/damage_effects.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace Game {

namespace DamageEffects {
// upImpulse is a multiple of maxImpulse, not a push of its own. With maxImpulse 8, upImpulse 2,
// radius 4 and a target 1 unit to the side, the factor is 1 - 1/4 = 0.75 and the result is 0.75 *
// (8 sideways + 16 up), which is 6 sideways and 12 up.
engine::Vec3 ExplosionImpulse(engine::Vec3 target, engine::Vec3 explosionNode, float radius, float maxImpulse,
                              float upImpulse, bool factorByDistance) {
  engine::Vec3 d = target - explosionNode;
  float distance = glm::length(d);
  // A target standing on the explosion's node has no direction, and dividing by its zero length
  // would give NaN. The zero vector leaves the upward part alone, at full factor.
  engine::Vec3 away = distance > 1e-6f ? d / distance : engine::Vec3(0);
  // A radius of 0 or less has no distance scale: the full push, not a division by zero.
  float factor = factorByDistance && radius > 0 ? 1.f - distance / radius : 1.f;
  return factor * ((away + engine::kUp * upImpulse) * maxImpulse);
}
}  // namespace DamageEffects

namespace {
// An effect with no enemy above it does nothing (and says so once per effect).
IEnemyEffectTarget* TargetOrReport(IEnemyEffectTarget* target, const engine::Component& effect, bool& reported) {
  if (!target && !reported) {
    engine::log::Error("damage effect on '{}': no enemy on its node or above; it does nothing",
                       effect.GetNode()->Name());
    reported = true;
  }
  // A null target is handed back as it is, so callers test the result before using it.
  return target;
}
IObstacleEffectTarget* TargetOrReport(IObstacleEffectTarget* target, const engine::Component& effect, bool& reported) {
  if (!target && !reported) {
    engine::log::Error("damage effect on '{}': no obstacle on its node or above; it does nothing",
                       effect.GetNode()->Name());
    reported = true;
  }
  return target;
}
// A vector in the damageable node's own axes, in world axes (rotation and scale, not position).
engine::Vec3 ToWorld(const IDamageable& d, engine::Vec3 local) {
  engine::Node* n = d.Node();
  // A damageable without a node has no axes to turn by, so the vector is used unchanged.
  return n ? n->TransformVector(local) : local;
}
}  // namespace

void SniperEffectOnEnemy::ApplyDamage(IDamageable& d, ISniperDamageSource&) {
  // The target is looked up before the resistance test, so a missing enemy is reported on a
  // resisted hit too.
  if (auto* t = TargetOrReport(Target(), *this, _reported); t && !d.LastDamageData().IsResisted()) t->TriggerHit();
}
// Resistance is not asked about here: a kill drops the body whatever the last hit's flag says.
void SniperEffectOnEnemy::ApplyKill(IDamageable& d, ISniperDamageSource&) {
  if (auto* t = TargetOrReport(Target(), *this, _reported))
    t->ActivateRagdoll(d.LastDamageData().Position(), ToWorld(d, ragdollImpulse));
}

// Null means the tag has no entry, and the callers differ on it: a hit then gives no flinch, while
// a kill falls back to the projectile's velocity. The pointer leads into projectileEffects, so it
// must not be kept across a change of that list.
const ProjectileEffectData* ProjectileEffectOnEnemy::EntryFor(const IProjectileDamageSource& p) const {
  for (const auto& e : projectileEffects)
    if (e.tag == p.ProjectileTag()) return &e;
  return nullptr;
}
// The flinch needs a matching entry with triggerHit set; an unlisted tag stays silent even though
// triggerHit defaults to true.
void ProjectileEffectOnEnemy::ApplyDamage(IDamageable& d, IProjectileDamageSource& p) {
  const ProjectileEffectData* entry = EntryFor(p);
  if (auto* t = TargetOrReport(Target(), *this, _reported);
      t && !d.LastDamageData().IsResisted() && entry && entry->triggerHit)
    t->TriggerHit();
}
void ProjectileEffectOnEnemy::ApplyKill(IDamageable& d, IProjectileDamageSource& p) {
  const ProjectileEffectData* entry = EntryFor(p);
  if (auto* t = TargetOrReport(Target(), *this, _reported))
    // The velocity is measured in world axes already: turning it again by the enemy's
    // rotation would throw a body shot from the front back towards the shooter.
    t->ActivateRagdoll(d.LastDamageData().Position(), entry ? ToWorld(d, entry->impulse) : p.ProjectileVelocity());
}

void CloseCombatEffectOnEnemy::ApplyDamage(IDamageable& d, ICloseCombatDamageSource&) {
  if (auto* t = TargetOrReport(Target(), *this, _reported); t && !d.LastDamageData().IsResisted()) t->TriggerHit();
}
void CloseCombatEffectOnEnemy::ApplyKill(IDamageable& d, ICloseCombatDamageSource& blade) {
  engine::Vec3 point, normal(0);
  // Without a recorded contact the normal is forced to zero, so the body still goes into its
  // ragdoll but gets no push.
  if (!blade.LastDamageContact(point, normal)) normal = engine::Vec3(0);
  if (auto* t = TargetOrReport(Target(), *this, _reported))
    t->ActivateRagdoll(d.LastDamageData().Position(), -impulseMagnitude * normal);
}

void ExplosionDamageOnEnemy::ApplyDamage(IDamageable&, IExplosionDamageSource&) {
  // Explosions are never resisted: always a flinch.
  if (auto* t = TargetOrReport(Target(), *this, _reported)) t->TriggerHit();
}
void ExplosionDamageOnEnemy::ApplyKill(IDamageable& d, IExplosionDamageSource& e) {
  auto* t = TargetOrReport(Target(), *this, _reported);
  if (!t) return;
  // Distance is measured to the target's node, not to the point that was hit. The scaling by
  // distance is left at its default, on, so a body at exactly the radius gets no push.
  engine::Vec3 impulse = DamageEffects::ExplosionImpulse(t->EffectTargetNode()->Position(), e.ExplosionNodePosition(),
                                                         e.ExplosionRadius(), maxImpulse, upImpulse);
  t->ActivateRagdoll(d.LastDamageData().Position(), impulse);
}

// --- obstacles ---

void SniperEffectOnObstacle::ApplyKill(IDamageable& d, ISniperDamageSource&) {
  // Turning useImpulse off skips the whole fracture, not just the push. When it is on, the impulse
  // goes out without ToWorld because it is given in world axes.
  if (!useImpulse) return;
  if (auto* t = TargetOrReport(Target(), *this, _reported)) t->Fracture(d.LastDamageData().Position(), impulse);
}

const ObstacleProjectileEffectData* ProjectileEffectOnObstacle::EntryFor(const IProjectileDamageSource& p) const {
  for (const auto& e : projectileEffects)
    if (e.tag == p.ProjectileTag()) return &e;
  return nullptr;
}
void ProjectileEffectOnObstacle::ApplyKill(IDamageable& d, IProjectileDamageSource& p) {
  const ObstacleProjectileEffectData* entry = EntryFor(p);
  // Unlike the enemy's version there is no fallback to the projectile's velocity: an unlisted tag
  // does not fracture the obstacle.
  if (!entry || !entry->fracture) return;
  if (auto* t = TargetOrReport(Target(), *this, _reported))
    t->Fracture(d.LastDamageData().Position(), ToWorld(d, entry->impulse));
}

void CloseCombatEffectOnObstacle::ApplyKill(IDamageable&, ICloseCombatDamageSource& blade) {
  if (!useFracture) return;
  engine::Vec3 point(0), normal(0);
  if (!blade.LastDamageContact(point, normal)) return;  // no contact: no point to break at
  // The break starts at the blade's own contact point, where the other obstacle effects use the
  // position in the damage data.
  if (auto* t = TargetOrReport(Target(), *this, _reported)) t->Fracture(point, -impulseMagnitude * normal);
}

void ExplosionDamageOnObstacle::ApplyKill(IDamageable& d, IExplosionDamageSource& e) {
  if (!useFracture) return;
  auto* t = TargetOrReport(Target(), *this, _reported);
  if (!t) return;
  // With impulseFactorByDistance off, the default values give 8 away and 16 up at any distance
  // from the explosion.
  engine::Vec3 impulse =
      DamageEffects::ExplosionImpulse(t->EffectTargetNode()->Position(), e.ExplosionNodePosition(), e.ExplosionRadius(),
                                      maxImpulse, upImpulse, impulseFactorByDistance);
  t->Fracture(d.LastDamageData().Position(), impulse);
}

void SniperEffectOnObstacle::Reflect(engine::reflect::TypeBuilder<SniperEffectOnObstacle>& t) {
  t.Base<engine::Component>()
      .Field<&SniperEffectOnObstacle::useImpulse>("useImpulse")
      .Field<&SniperEffectOnObstacle::impulse>("impulse");
}
void ObstacleProjectileEffectData::Reflect(engine::reflect::TypeBuilder<ObstacleProjectileEffectData>& t) {
  t.Field<&ObstacleProjectileEffectData::tag>("tag")
      .Field<&ObstacleProjectileEffectData::fracture>("fracture")
      .Field<&ObstacleProjectileEffectData::impulse>("impulse");
}
void ProjectileEffectOnObstacle::Reflect(engine::reflect::TypeBuilder<ProjectileEffectOnObstacle>& t) {
  t.Base<engine::Component>().Field<&ProjectileEffectOnObstacle::projectileEffects>("projectileEffects");
}
void CloseCombatEffectOnObstacle::Reflect(engine::reflect::TypeBuilder<CloseCombatEffectOnObstacle>& t) {
  t.Base<engine::Component>()
      .Field<&CloseCombatEffectOnObstacle::impulseMagnitude>("impulseMagnitude")
      .Range(0, 1e4)
      .Field<&CloseCombatEffectOnObstacle::useFracture>("useFracture");
}
void ExplosionDamageOnObstacle::Reflect(engine::reflect::TypeBuilder<ExplosionDamageOnObstacle>& t) {
  t.Base<engine::Component>()
      .Field<&ExplosionDamageOnObstacle::maxImpulse>("maxImpulse")
      .Range(0, 1e4)
      .Field<&ExplosionDamageOnObstacle::upImpulse>("upImpulse")
      .Range(0, 1e4)
      .Field<&ExplosionDamageOnObstacle::useFracture>("useFracture")
      .Field<&ExplosionDamageOnObstacle::impulseFactorByDistance>("impulseFactorByDistance");
}

void SniperEffectOnEnemy::Reflect(engine::reflect::TypeBuilder<SniperEffectOnEnemy>& t) {
  t.Base<engine::Component>().Field<&SniperEffectOnEnemy::ragdollImpulse>("ragdollImpulse");
}
void ProjectileEffectData::Reflect(engine::reflect::TypeBuilder<ProjectileEffectData>& t) {
  t.Field<&ProjectileEffectData::tag>("tag")
      .Field<&ProjectileEffectData::impulse>("impulse")
      .Field<&ProjectileEffectData::triggerHit>("triggerHit");
}
void ProjectileEffectOnEnemy::Reflect(engine::reflect::TypeBuilder<ProjectileEffectOnEnemy>& t) {
  t.Base<engine::Component>().Field<&ProjectileEffectOnEnemy::projectileEffects>("projectileEffects");
}
void CloseCombatEffectOnEnemy::Reflect(engine::reflect::TypeBuilder<CloseCombatEffectOnEnemy>& t) {
  t.Base<engine::Component>().Field<&CloseCombatEffectOnEnemy::impulseMagnitude>("impulseMagnitude").Range(0, 10000);
}
// upImpulse may go below zero here, which turns the vertical part of the push downwards; the
// obstacle's range starts at 0.
void ExplosionDamageOnEnemy::Reflect(engine::reflect::TypeBuilder<ExplosionDamageOnEnemy>& t) {
  t.Base<engine::Component>()
      .Field<&ExplosionDamageOnEnemy::maxImpulse>("maxImpulse")
      .Range(0, 10000)
      .Field<&ExplosionDamageOnEnemy::upImpulse>("upImpulse")
      .Range(-1000, 1000);
}

// The two entry structs are added ahead of the effects whose lists hold them.
void RegisterDamageEffectTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<ProjectileEffectData>(r, "ProjectileEffectData");
  Add<SniperEffectOnEnemy>(r, "SniperEffectOnEnemy");
  Add<ProjectileEffectOnEnemy>(r, "ProjectileEffectOnEnemy");
  Add<CloseCombatEffectOnEnemy>(r, "CloseCombatEffectOnEnemy");
  Add<ExplosionDamageOnEnemy>(r, "ExplosionDamageOnEnemy");
  Add<ObstacleProjectileEffectData>(r, "ObstacleProjectileEffectData");
  Add<SniperEffectOnObstacle>(r, "SniperEffectOnObstacle");
  Add<ProjectileEffectOnObstacle>(r, "ProjectileEffectOnObstacle");
  Add<CloseCombatEffectOnObstacle>(r, "CloseCombatEffectOnObstacle");
  Add<ExplosionDamageOnObstacle>(r, "ExplosionDamageOnObstacle");
}

}  // namespace Game
