#pragma once
// Registers the scene-level engine types (Component) that every other registration builds on.

namespace engine::reflect {
class Registry;
void RegisterSceneTypes(Registry& registry);
}  // namespace engine::reflect
