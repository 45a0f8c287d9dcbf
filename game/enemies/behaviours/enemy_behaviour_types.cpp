/*
 * Adds the thrower, rifle and close-combat behaviours to the given reflection registry under their
 * class names; Enemy's Awake looks types up there when it copies a behaviour to another skin.
 */
#include "game/enemies/behaviours/enemy_behaviour_types.h"

#include "engine/reflect/builder.h"
#include "game/enemies/behaviours/close_combat_enemy_behaviour.h"
#include "game/enemies/behaviours/rifle_enemy_behaviour.h"
#include "game/enemies/behaviours/throwable_weapon_enemy_behaviour.h"

namespace Game {

void RegisterEnemyBehaviourTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<ThrowableWeaponEnemyBehaviour>(r, "ThrowableWeaponEnemyBehaviour");
  Add<RifleEnemyBehaviour>(r, "RifleEnemyBehaviour");
  Add<CloseCombatEnemyBehaviour>(r, "CloseCombatEnemyBehaviour");
}

}  // namespace Game
