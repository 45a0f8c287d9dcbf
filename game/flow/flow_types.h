#pragma once
// Registers the flow's types: state machine, game manager, levels, curtain, parameters.

namespace engine::reflect {
class Registry;
}

namespace Game {
void RegisterFlowTypes(engine::reflect::Registry& registry);
}  // namespace Game
