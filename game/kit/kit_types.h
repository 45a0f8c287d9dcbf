#pragma once
// Registers the kit's types: the loading service's, the curtain's animation and the level lists.

namespace engine::reflect {
class Registry;
}

namespace Kit {
void RegisterKitTypes(engine::reflect::Registry& registry);
}  // namespace Kit
