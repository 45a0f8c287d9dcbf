#pragma once
// A waypoint where the player faces each battle below it in turn and waits until
// it is won, then pauses before moving on.

#include "game/waypoints/way_point.h"

namespace Game {

class WayPointBattle;

class BattleWayPoint : public WayPoint {
 public:
  // The battles on this node and below (active ones, in hierarchy order), found on first use.
  const std::vector<engine::Handle<WayPointBattle>>& Battles();

  void OnReached() override {}
  engine::Routine Execute() override;
  // Stops every battle.
  void Stop() override;

  static void Reflect(engine::reflect::TypeBuilder<BattleWayPoint>& t);

 private:
  static engine::Routine Fight(engine::Handle<BattleWayPoint> self);
  std::vector<engine::Handle<WayPointBattle>> _battles;
  bool _battlesFound = false;
};

}  // namespace Game
