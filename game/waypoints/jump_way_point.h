#pragma once
// A waypoint that makes the player jump onto another platform, landing on its
// start waypoint nearest to this one; the run goes on from there.

#include "engine/tween/ease.h"
#include "game/waypoints/way_point.h"

namespace Game {

class JumpWayPoint : public WayPoint {
 public:
  engine::Handle<Game::Platform> destination;
  engine::Ease jumpEase = engine::Ease::Linear;

  // The chosen landing waypoint; nothing before one is chosen or when the platform has none.
  std::vector<WayPoint*> GetNext() override;
  // Chooses the landing waypoint: the destination's start waypoint nearest to this one.
  void OnReached() override;
  engine::Routine Execute() override;
  void Stop() override {}
  WayPoint* DestinationWayPoint() const { return _destinationWayPoint.Get(); }

  static void Reflect(engine::reflect::TypeBuilder<JumpWayPoint>& t);

 private:
  engine::Handle<WayPoint> _destinationWayPoint;
};

}  // namespace Game
