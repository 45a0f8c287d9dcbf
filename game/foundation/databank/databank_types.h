#pragma once
// Registers the data bank's types with the type registry.

namespace engine::reflect {
class Registry;
}

namespace Data {
void RegisterDataBankTypes(engine::reflect::Registry& registry);
}  // namespace Data
