#pragma once
// Registers the waypoints, platforms, battle elements and the level run's types.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterWaypointTypes(engine::reflect::Registry& registry);
}  // namespace Game
