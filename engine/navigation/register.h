#pragma once
// Registers the navigation components for the data files.

namespace engine::reflect {
class Registry;
// Calls RegisterPhysicsTypes first; safe to call more than once.
void RegisterNavigationTypes(Registry& registry);
}  // namespace engine::reflect
