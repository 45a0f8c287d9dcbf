#include "engine/reflect/engine_types.h"

#include "engine/reflect/builder.h"

namespace engine::reflect {

void RegisterSceneTypes(Registry& r) { Add<Component>(r, "Component"); }

}  // namespace engine::reflect
