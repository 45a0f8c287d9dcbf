/*
 * Adds the ragdoll, animation event, drop and weapon cycle types to the reflection registry, each
 * under a fixed name; RegisterGameTypes calls it after the foundation and pooling types.
 */
#include "engine/reflect/builder.h"
#include "game/foundation/ragdoll/animation_events.h"
#include "game/foundation/ragdoll/lineup.h"
#include "game/foundation/ragdoll/ragdoll.h"

namespace Game {

void RegisterRagdollTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<RagdollPart>(r, "RagdollPart");
  Add<Ragdoll>(r, "Ragdoll");
  Add<EnemyAnimatorEvents>(r, "EnemyAnimatorEvents");
  Add<PlayerAnimationEvents>(r, "PlayerAnimationEvents");
  Add<RagdollDrop>(r, "RagdollDrop");
  Add<WeaponCycle>(r, "WeaponCycle");
}

}  // namespace Game
