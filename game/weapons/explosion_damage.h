#pragma once
// The explosion a grenade sets off: it damages every damageable in its radius once,
// allocating nothing, and plays its effect at the centre.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/damage/effects/damage_effects.h"

namespace engine {
class Collider;
class Template;
}  // namespace engine

namespace Game {

class ExplosionDamage : public engine::Component, public IExplosionDamageSource {
 public:
  static constexpr size_t kMaxHits = 64;
  int32_t damageMask = -1;
  int32_t damage = 10;
  float radius = 2.5f;
  engine::Handle<engine::Node> explosionPoint;  // its own node when unset
  engine::Template* explosionFx = nullptr;

  int32_t Damage() const { return damage; }
  void SetDamage(int32_t d) { damage = d; }
  float Radius() const { return radius; }
  engine::Vec3 ExplosionPoint() const;
  // The area damage, once: every damageable with a collider in the sphere (first 64 colliders).
  void Explode();
  void InflictDamage(IDamageable& damageable);

  float ExplosionRadius() const override { return radius; }
  engine::Vec3 ExplosionNodePosition() const override { return GetNode()->Position(); }
  static void Reflect(engine::reflect::TypeBuilder<ExplosionDamage>& t);

 private:
  std::array<engine::Collider*, kMaxHits> _hits{};
};

// The explosion (RegisterThrowableTypes calls it, before the grenade that holds one).
void RegisterExplosionDamageTypes(engine::reflect::Registry& registry);

}  // namespace Game
