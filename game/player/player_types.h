#pragma once
// Registers the player, its controller, its states and the velocity probe.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterPlayerTypes(engine::reflect::Registry& registry);
}  // namespace Game
