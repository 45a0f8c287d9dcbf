#pragma once
// Registers the flow's types: state machine, game manager, levels, curtain, parameters.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterFlowTypes(engine::reflect::Registry& registry);
}  // namespace Game
