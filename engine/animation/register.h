#pragma once
// Registers the animation components, assets and records for the data files.

namespace engine::reflect {
class Registry;
// Calls RegisterSceneTypes first; safe to call more than once.
void RegisterAnimationTypes(Registry& registry);
}  // namespace engine::reflect
