#pragma once
// Blades: they hurt by touching. Every contact with a damageable deals the weapon's power
// at the first contact point, plays a hit effect and is kept, so the kill's effect can push
// the body against the contact normal. The sword's trails show only while it moves fast.

#include <vector>

#include "engine/physics/collision.h"
#include "game/damage/effects/damage_effects.h"
#include "game/weapons/weapon.h"

namespace engine {
class TrailRenderer;
}

namespace Game {

class NodeVelocity;

class CloseCombatWeapon : public WeaponWith<WeaponData>, public ICloseCombatDamageSource {
 public:
  bool rotateDamageFxTowardsImpactNormal = true;
  engine::Template* damageFx = nullptr;
  engine::Template* resistedDamageFx = nullptr;

  WeaponKind Kind() const override { return WeaponKind::CloseCombat; }
  const engine::Collision& LastDamageCollision() const { return _lastDamageCollision; }
  void SetLastDamageCollision(const engine::Collision& c) {
    _lastDamageCollision = c;
    _hasDamaged = true;
  }
  bool LastDamageContact(engine::Vec3& point, engine::Vec3& normal) const override;

  void OnCollisionEnter(const engine::Collision& collision) override;
  virtual void PlayDamageFx(const engine::ContactPoint& contact, engine::Template* fx);
  virtual void OnDamage(IDamageable&) {}
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatWeapon>& t);

 private:
  engine::Collision _lastDamageCollision;
  bool _hasDamaged = false;
};

class SwordWeapon : public CloseCombatWeapon {
 public:
  engine::Handle<NodeVelocity> nodeVelocity;
  std::vector<engine::Handle<engine::TrailRenderer>> trails;
  float trailVelocityThreshold = 0.2f;

  engine::Vec3 Velocity() const;
  void ActivateTrails(bool activate);

  void Awake() override;
  void OnEnable() override { ActivateTrails(false); }
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<SwordWeapon>& t);

 private:
  std::vector<bool> _trailWasActive;
};

void RegisterCloseCombatTypes(engine::reflect::Registry& registry);

}  // namespace Game
