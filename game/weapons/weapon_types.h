#pragma once
// Registers the weapons' types: the weapon type asset and the screen input surface.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterWeaponTypes(engine::reflect::Registry& registry);
}  // namespace Game
