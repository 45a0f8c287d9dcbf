#pragma once
// Registers the interface components, assets and enums with the type registry.

namespace engine::reflect {
class Registry;
// Registers the scene and render types first.
void RegisterUiTypes(Registry& registry);
}  // namespace engine::reflect
