#pragma once
// Everything that can be hurt: runs a hit through its modifiers, lowers its health,
// records the hit, tells its effects and listeners and the global damage events,
// and kills itself at 0.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "game/damage/damage_data.h"
#include "game/damage/health.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
}

namespace Game {

class Health;
class IDamageable;

// A damage effect (body push, flinch, kill particles) told of hits and kills.
class IDamageableEffect {
 public:
  virtual ~IDamageableEffect() = default;
  virtual void OnDamaged(IDamageable& damageable) = 0;
  virtual void OnKilled(IDamageable& damageable) = 0;
};

// Turns a damage on its way in (the weakness rule is one).
class IDamageModifier {
 public:
  virtual ~IDamageModifier() = default;
  virtual int32_t GetDamage(int32_t damage, engine::Vec3 position, engine::Object* source) = 0;
};

// How dealers and effects see a damageable.
class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual const std::string& Name() const = 0;
  virtual engine::Node* Node() const = 0;
  virtual engine::Node* SceneObject() const = 0;
  virtual int32_t Life() const = 0;
  virtual void SetLife(int32_t life) = 0;
  virtual int32_t MaxLife() const = 0;
  virtual void SetMaxLife(int32_t maxLife) = 0;
  virtual bool IsDead() const = 0;
  virtual bool IsInvincible() const = 0;
  virtual void SetIsInvincible(bool invincible) = 0;
  virtual const DamageData& LastDamageData() const = 0;
  virtual void Damage(int32_t damage, engine::Vec3 position, engine::Object* damageSource) = 0;
  virtual void Kill() = 0;
};

class Damageable : public engine::Component, public IDamageable {
 public:
  engine::Handle<Health> health;     // required
  bool isInvincible = false;         // hits are ignored while set
  engine::Event<int32_t> onDamaged;  // every hit not ignored, with the damage dealt (the record: LastDamageData)
  engine::Event<> onKilled;          // every kill

  const std::string& Name() const override;
  engine::Node* Node() const override { return GetNode(); }
  engine::Node* SceneObject() const override { return GetNode(); }
  int32_t Life() const override;
  void SetLife(int32_t life) override;
  int32_t MaxLife() const override;
  void SetMaxLife(int32_t maxLife) override;
  // Dead at 0 life; a damageable without a health counts as dead (nothing can hurt it).
  bool IsDead() const override;
  bool IsInvincible() const override { return isInvincible; }
  void SetIsInvincible(bool invincible) override { isInvincible = invincible; }
  void ToggleInvincible() { isInvincible = !isInvincible; }
  const DamageData& LastDamageData() const override { return _lastDamageData; }

  // One hit: ignored when dead or invincible (the order is in damageable.cpp).
  void Damage(int32_t damage, engine::Vec3 position, engine::Object* damageSource) override;
  // Kills at once; callers test IsDead first.
  void Kill() override;
  // The base damage through every modifier, in order.
  int32_t GetDamage(int32_t baseDamage, engine::Vec3 position, engine::Object* source) const;

  // Effects and modifiers as found at creation (on this node and its active descendants).
  size_t EffectCount() const { return _effects.size(); }

  // Collects the effects and modifiers; reports a missing health.
  void Awake() override;

  static void Reflect(engine::reflect::TypeBuilder<Damageable>& t);

 private:
  template <class I>
  struct Found {
    engine::Handle<engine::Component> component;
    I* item;
  };
  std::vector<Found<IDamageableEffect>> _effects;
  std::vector<Found<IDamageModifier>> _modifiers;
  DamageData _lastDamageData;
};

}  // namespace Game
