#pragma once
// Obstacles: breakable battle elements with a damageable for their life and two models,
// the whole piece and its pre-broken pieces (each a rigid body). The kill's damage effect
// fractures it: the whole model goes, the pieces show and are thrown from the fracture
// point. A group of obstacles is over when its mandatory members, or all of them, are dead.

#include <vector>

#include "engine/core/math.h"
#include "game/damage/effects/damage_effects.h"
#include "game/waypoints/battle_element.h"

namespace engine {
class Rigidbody;
}

namespace Game {

class Damageable;

class Obstacle : public BattleElement, public IObstacleEffectTarget {
 public:
  engine::Handle<engine::Rigidbody> rb;          // may be unset; removed at the fracture
  engine::Handle<engine::Node> wholePieceRoot;   // the intact model
  engine::Handle<engine::Node> fracturedPieces;  // the pieces, inactive until the fracture

  bool IsDead() const override;
  bool IsFractured() const { return _fractured; }
  Damageable* GetDamageable() const { return _damageable.Get(); }
  void Fracture(engine::Vec3 fracturePoint, engine::Vec3 impulse) override;
  // Every rigid body on `root` and its active descendants gets the whole impulse at the point.
  static void ExplodePieces(engine::Node* root, engine::Vec3 fracturePoint, engine::Vec3 impulse);
  engine::Node* EffectTargetNode() const override { return GetNode(); }

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<Obstacle>& t);

 private:
  engine::Handle<Damageable> _damageable;
  bool _fractured = false;
};

class ObstacleGroup : public BattleElementGroup<Obstacle> {
 public:
  std::vector<engine::Handle<Obstacle>> mandatory;

  // The mandatory members dead (a destroyed one counts as dead); none named: every member.
  bool IsDead() const override;
  static void Reflect(engine::reflect::TypeBuilder<ObstacleGroup>& t);
};

void RegisterObstacleTypes(engine::reflect::Registry& registry);

}  // namespace Game
