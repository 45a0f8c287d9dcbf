#pragma once
// Registers the physics components, assets and records for the data files.

namespace engine::reflect {
class Registry;
// Calls RegisterSceneTypes first; safe to call more than once.
void RegisterPhysicsTypes(Registry& registry);
}  // namespace engine::reflect
