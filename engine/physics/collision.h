#pragma once
// What a collision-begin hands to the components of both sides: the other
// collider and body, up to four contact points and the speed of the impact.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class Rigidbody;
class Node;

struct ContactPoint {
  Vec3 point{0};         // world position, midway between the two surfaces
  Vec3 normal{0};        // points away from the other collider, towards this one
  float separation = 0;  // negative while the two overlap
};

// A value: it stays valid (its handles read as null) after either side is gone.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Handle<Collider> collider;      // the other collider
  Handle<Rigidbody> rigidbody;    // the other collider's body; null for a static collider
  Handle<Collider> thisCollider;  // the collider of the receiving side
  Vec3 relativeVelocity{0};       // this side's velocity minus the other's, before the step
  std::array<ContactPoint, kMaxContacts> points{};
  int contactCount = 0;

  std::span<const ContactPoint> Contacts() const { return {points.data(), static_cast<size_t>(contactCount)}; }
  // The first contact point; a zero point when there is none.
  const ContactPoint& GetContact(int index = 0) const { return points[static_cast<size_t>(index)]; }
  // The other side's node: its collider's node.
  Node* OtherNode() const;
};

}  // namespace engine
