#pragma once
// Registers the scene-level engine types that every other registration builds on:
// Component (the base of every component) and Node (a target of inspector-bound
// events, with its SetActive method).

namespace engine::reflect {
class Registry;
void RegisterSceneTypes(Registry& registry);
}  // namespace engine::reflect
