#pragma once
// Registers the player, its controller, its states and the velocity probe.

namespace engine::reflect {
class Registry;
}

namespace Game {
void RegisterPlayerTypes(engine::reflect::Registry& registry);
}  // namespace Game
