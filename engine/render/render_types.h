#pragma once
// Registers the render components, assets, records and enums with the type registry.

namespace engine::reflect {
class Registry;
// Registers the scene types first.
void RegisterRenderTypes(Registry& registry);
}  // namespace engine::reflect
