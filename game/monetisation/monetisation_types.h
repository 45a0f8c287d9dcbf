#pragma once
// Registers the monetisation folder's types: the ads manager, analytics and creatives.
#include "engine/reflect/fwd.h"

namespace Game {
void RegisterMonetisationTypes(engine::reflect::Registry& registry);
}
