#pragma once
// Registers the foundation's types: data bank, saved data, singletons, the run's
// listeners and the helpers.

#include "engine/reflect/fwd.h"

namespace Game {
void RegisterFoundationTypes(engine::reflect::Registry& registry);
}  // namespace Game
