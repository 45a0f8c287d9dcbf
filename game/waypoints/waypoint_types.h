#pragma once
// Registers the waypoints, platforms, battle elements and the level run's types.

namespace engine::reflect {
class Registry;
}

namespace Game {
void RegisterWaypointTypes(engine::reflect::Registry& registry);
}  // namespace Game
