#pragma once
// Registers the data bank's types with the type registry.

#include "engine/reflect/fwd.h"

namespace Data {
void RegisterDataBankTypes(engine::reflect::Registry& registry);
}  // namespace Data
