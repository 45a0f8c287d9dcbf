#pragma once
// The least enemy the level run needs: a battle element that can die and tells
// everyone when it does, and the group a battle holds its enemies in. Life,
// skin, movement and behaviours grow on these later.

#include <vector>

#include "engine/reflect/event.h"
#include "game/waypoints/battle_element.h"

namespace Game {

class Enemy : public BattleElement {
 public:
  // Class-wide: raised with every enemy that dies (the level counts kills on it).
  static engine::Event<Enemy*>& Killed();

  bool IsDead() const override { return _isDead; }
  // Marks it dead, deactivates it and raises Killed; a dead enemy is not killed again.
  void Kill();

  static void Reflect(engine::reflect::TypeBuilder<Enemy>& t);

 private:
  bool _isDead = false;
};

// The enemies of one waypoint battle.
class EnemyGroup : public BattleElementGroup<Enemy> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<EnemyGroup>& t);
};

class WayPointBattle;
// The enemies of a battle's enemy group (empty without a group).
std::vector<Enemy*> EnemiesOf(const WayPointBattle& battle);

void RegisterEnemyTypes(engine::reflect::Registry& registry);

}  // namespace Game
