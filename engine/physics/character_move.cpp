#include "engine/physics/character_move.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

constexpr int kMaxSubSteps = 16;
constexpr float kStaleMargin = 0.5f;  // the query tree may hold last step's places; look a little wider

struct Push {
  Vec3 normal{0};
  float depth = 0;
};

// The smallest move that takes box `a` out of box `b`, or none when they do not overlap.
bool Separation(const Aabb& a, const Aabb& b, Push& push) {
  const Vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
  const Vec3 overlap = hi - lo;
  if (overlap.x <= 0 || overlap.y <= 0 || overlap.z <= 0) return false;
  const Vec3 towards = a.Center() - b.Center();
  int axis = 0;
  if (overlap.y < overlap[axis]) axis = 1;
  if (overlap.z < overlap[axis]) axis = 2;
  push.normal = Vec3(0);
  push.normal[axis] = towards[axis] >= 0 ? 1.0f : -1.0f;
  push.depth = overlap[axis];
  return true;
}

}  // namespace

CharacterMoveResult MoveAndSlide(PhysicsWorld& world, BoxCollider& self, Vec3 displacement,
                                 const CharacterMoveDef& def) {
  CharacterMoveResult result;
  Node* node = self.GetNode();
  if (!node) return result;
  const Vec3 start = node->Position();
  Aabb box = self.WorldBounds();
  const Vec3 half = box.Size() * 0.5f;
  const float smallest = std::max(1e-3f, std::min({half.x, half.y, half.z}));
  const float length = glm::length(displacement);
  const int steps = std::clamp(int(std::ceil(length / (smallest * 0.25f))), 1, kMaxSubSteps);
  const Rigidbody* ownBody = self.AttachedRigidbody();
  const float reach = glm::length(half) + kStaleMargin + length / float(steps);

  std::array<Collider*, 64> near{};
  std::array<Aabb, 64> bounds{};  // of the near ones: they stand still while this one moves
  Vec3 step = displacement / float(steps);
  Vec3 offset(0);  // from the node's start to where the box is now
  for (int s = 0; s < steps; ++s) {
    offset += step;
    Aabb moved{box.min + offset, box.max + offset};
    size_t count = world.OverlapSphere(moved.Center(), reach, near, def.layerMask, QueryTriggers::Ignore);
    // What can push the box, with its bounds worked out once for every pass.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      Collider* other = near[i];
      if (other == &self || other->isTrigger || !other->IsInWorld()) continue;
      if (ownBody && other->AttachedRigidbody() == ownBody) continue;
      bounds[kept++] = other->WorldBounds();
    }
    count = kept;
    for (int pass = 0; pass < def.maxPushes; ++pass) {
      bool pushed = false;
      for (size_t i = 0; i < count; ++i) {
        Push push;
        if (!Separation(moved, bounds[i], push)) continue;
        const Vec3 correction = push.normal * (push.depth + def.skin);
        offset += correction;
        moved.min += correction;
        moved.max += correction;
        ++result.contacts;
        pushed = true;
        if (push.normal.y >= def.groundNormalY) result.grounded = true;
        if (push.normal.y <= -def.groundNormalY) result.hitCeiling = true;
        // Slide: what is left of the move loses its part into the surface.
        const float into = glm::dot(step, push.normal);
        if (into < 0) step -= push.normal * into;
      }
      if (!pushed) break;
    }
  }
  node->SetPosition(start + offset);
  result.moved = offset;
  return result;
}

}  // namespace engine
