#pragma once
// What a weapon's hit finds and shows, shared by every kind of weapon: the damageable
// behind a collider and the rotation of the hit effect.

#include "engine/core/math.h"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace Game {

class IDamageable;

// The damageable hit on a collider's node or its nearest active ancestor, or null.
IDamageable* FindDamageable(engine::Node* node);

// The hit effect's rotation: the normal's components read as Euler degrees
// (not a look rotation), times the effect template's own rotation.
engine::Quat DamageFxRotation(bool rotateTowardsNormal, engine::Vec3 normal, const engine::Template* fx);

}  // namespace Game
