/*
 * Derives world-space shapes from a collider's own dimensions and its node's transform. WorldShape
 * applies the scale, and WorldBounds wraps that result in an upright box. Both are worked out on
 * each call, so they follow the node without a cache to refresh.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {

Collider::~Collider() = default;

ColliderShape Collider::WorldShape() const {
  const Node* n = GetNode();
  Vec3 scale = n->LossyScale();
  // Mirrored nodes have negative scale, which must not produce negative sizes.
  scale = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  ShapeDimensions d = Dimensions();
  ColliderShape s;
  s.kind = Kind();
  s.position = n->TransformPoint(center);
  s.rotation = n->Rotation();
  switch (s.kind) {
    case ShapeKind::Box:
      s.halfExtents = Vec3(std::abs(d.size.x), std::abs(d.size.y), std::abs(d.size.z)) * scale * 0.5f;
      break;
    case ShapeKind::Sphere: s.radius = std::abs(d.radius) * std::max(scale.x, std::max(scale.y, scale.z)); break;
    case ShapeKind::Capsule: {
      int a = static_cast<int>(d.direction);
      // A capsule's cross-section stays round, so the larger of the two side scales counts.
      float side = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      s.direction = d.direction;
      s.radius = std::abs(d.radius) * side;
      // Never shorter than its two round ends: radius 0.5, height 2 along Y and scale (3, 1, 1)
      // give radius 1.5 and height 3, a sphere.
      s.height = std::max(std::abs(d.height) * scale[a], 2 * s.radius);
      break;
    }
  }
  return s;
}

Aabb Collider::WorldBounds() const {
  ColliderShape s = WorldShape();
  Vec3 e(0);
  switch (s.kind) {
    case ShapeKind::Box: {
      glm::mat3 r = glm::mat3_cast(s.rotation);
      // Each column is one box axis in world space, and their absolute reaches add up. Half
      // extents of 1 turned 45 degrees about Y reach about 1.41 along X and Z.
      for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * s.halfExtents[i];
      break;
    }
    case ShapeKind::Sphere: e = Vec3(s.radius); break;
    case ShapeKind::Capsule: {
      Vec3 axis = s.direction == Axis::X ? kRight : s.direction == Axis::Z ? kForward : kUp;
      // The inner segment's reach plus the radius on every side; the height clamp in WorldShape
      // keeps the segment from going negative.
      e = glm::abs(s.rotation * axis) * (s.height * 0.5f - s.radius) + Vec3(s.radius);
      break;
    }
  }
  return {s.position - e, s.position + e};
}

// The nearest usable body wins, starting at the collider's own node; a disabled or leaving one is
// passed over and the search goes on upwards.
Rigidbody* Collider::AttachedRigidbody() const {
  for (const Node* n = GetNode(); n; n = n->Parent())
    if (Rigidbody* rb = n->GetComponent<Rigidbody>())
      if (rb->Enabled() && !rb->leaving_) return rb;
  return nullptr;
}

void Collider::Reflect(reflect::TypeBuilder<Collider>& t) {
  t.Base<Component>().Field<&Collider::isTrigger>("isTrigger").Field<&Collider::center>("center");
}

void BoxCollider::Reflect(reflect::TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>().Field<&BoxCollider::size>("size");
}

void SphereCollider::Reflect(reflect::TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field<&SphereCollider::radius>("radius").Range(0, 10000);
}

void CapsuleCollider::Reflect(reflect::TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field<&CapsuleCollider::radius>("radius")
      .Range(0, 10000)
      .Field<&CapsuleCollider::height>("height")
      .Range(0, 10000)
      .Field<&CapsuleCollider::direction>("direction");
}

}  // namespace engine
