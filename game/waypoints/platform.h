#pragma once
// A part of the level between which the player jumps; names the waypoints a jump
// onto it may land on.

#include <vector>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class WayPoint;

class Platform : public engine::Component {
 public:
  std::vector<engine::Handle<WayPoint>> startWayPoints;

  const std::vector<engine::Handle<WayPoint>>& StartWayPoints() const { return startWayPoints; }
  static void Reflect(engine::reflect::TypeBuilder<Platform>& t);
};

}  // namespace Game
