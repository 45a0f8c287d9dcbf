/*
 * Finds the damageable behind a hit node and computes the rotation of its hit effect.
 */
#include "game/weapons/weapon_hits.h"

#include "engine/assets/template.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"

namespace Game {

IDamageable* FindDamageable(engine::Node* node) { return node ? node->GetComponentInParent<Damageable>() : nullptr; }

engine::Quat DamageFxRotation(bool rotateTowardsNormal, engine::Vec3 normal, const engine::Template* fx) {
  engine::Quat base = rotateTowardsNormal ? engine::EulerDegrees(normal) : engine::Quat(1, 0, 0, 0);
  const engine::Node* root = fx ? fx->Root() : nullptr;
  // The order of the product matters: the template's own rotation applies first, then the base.
  return root ? base * root->LocalRotation() : base;
}

}  // namespace Game
