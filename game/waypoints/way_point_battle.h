#pragma once
// One battle of a battle waypoint: an enemy group and an obstacle group, faced
// along the battle node's forward direction.

#include <vector>

#include "game/waypoints/battle_element.h"

namespace Game {

class WayPointBattle : public BattleElement {
 public:
  engine::Handle<BattleElementCollection> enemies;  // the enemy group
  // An obstacle group; held by its base so any battle element can stand in for one.
  engine::Handle<BattleElement> obstacles;

  // Decided by the enemies when there are any, else by the obstacles; with neither, dead.
  bool IsDead() const override;
  void SetActive(bool active) override;
  void BeginBattle() override;
  void StopBattle() override;

  static void Reflect(engine::reflect::TypeBuilder<WayPointBattle>& t);
};

}  // namespace Game
