#pragma once
// Registers damageables, health, the modifiers, the damage events and the effects.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterDamageTypes(engine::reflect::Registry& registry);
}  // namespace Game
