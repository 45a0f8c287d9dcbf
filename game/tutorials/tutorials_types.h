#pragma once
// Registers the tutorials' types: the overlay and the three level tutorials.
#include "engine/reflect/fwd.h"

namespace Game {
void RegisterTutorialTypes(engine::reflect::Registry& registry);
}
