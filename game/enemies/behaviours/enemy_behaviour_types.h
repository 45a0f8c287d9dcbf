#pragma once
// The enemy behaviours' reflection, registered together (the enemies library calls it).

#include "engine/reflect/fwd.h"

namespace Game {

void RegisterEnemyBehaviourTypes(engine::reflect::Registry& registry);

}  // namespace Game
