#pragma once
// Registers the kit's types: the loading service's, the curtain's animation and the level lists.

#include "engine/reflect/fwd.h"

namespace Kit {
void RegisterKitTypes(engine::reflect::Registry& registry);
}  // namespace Kit
