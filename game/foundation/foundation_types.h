#pragma once
// Registers the foundation's types: data bank, saved data, singletons, the run's
// listeners and the helpers.

namespace engine::reflect {
class Registry;
}

namespace Game {
void RegisterFoundationTypes(engine::reflect::Registry& registry);
}  // namespace Game
