#pragma once
// Registers the weapons' types: the weapon type asset and the screen input surface.

namespace engine::reflect {
class Registry;
}

namespace Game {
void RegisterWeaponTypes(engine::reflect::Registry& registry);
}  // namespace Game
