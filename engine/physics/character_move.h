#pragma once
// Kinematic character moves: an upright box carried by a displacement and slid
// along what it meets instead of stopping at it, the way walkers, chasers and
// players move when a rigid body would tumble. The world is read through its
// public queries, so a move works with any collider the world holds; what it
// meets is taken by its world bounds (exact for the level's upright boxes,
// generous for tumbled ones and round shapes).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/layers.h"

namespace engine {

class BoxCollider;
class PhysicsWorld;

struct CharacterMoveDef {
  int32_t layerMask = kAllLayers;  // what the character collides with
  float skin = 0.001f;             // kept between the character and what it touches
  int maxPushes = 4;               // resolution passes per sub-step
  float groundNormalY = 0.7f;      // a push at least this upward stands the character on ground
};

struct CharacterMoveResult {
  Vec3 moved{0};          // how far the node went
  bool grounded = false;  // something pushed it up during the move
  bool hitCeiling = false;
  int contacts = 0;  // pushes taken
};

// Moves the collider's node by `displacement`, in sub-steps no longer than a
// quarter of the box's smallest half size so it cannot tunnel, pushing it out of
// every collider it overlaps (its own body's colliders and triggers aside) along
// the shallowest axis and dropping the part of the rest of the move that runs into it.
CharacterMoveResult MoveAndSlide(PhysicsWorld& world, BoxCollider& self, Vec3 displacement,
                                 const CharacterMoveDef& def = {});

}  // namespace engine
