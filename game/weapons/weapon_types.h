#pragma once
// Registers the weapons' types: weapon types and tuning, the weapons and their
// projectiles, the weapon manager and the screen input surface.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterWeaponTypes(engine::reflect::Registry& registry);
}  // namespace Game
