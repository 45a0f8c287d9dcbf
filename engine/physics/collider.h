#pragma once
// Colliders: box, sphere and capsule shapes in their node's space. A collider
// belongs to the nearest Rigidbody on its node or an ancestor (several make a
// compound body); without one it is static and follows its node.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };
enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in the world, with the node's scale folded into its sizes.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 position{0};           // world position of the shape's centre
  Quat rotation{1, 0, 0, 0};  // world rotation of the shape
  Vec3 halfExtents{0.5f};     // box
  float radius = 0.5f;        // sphere and capsule
  float height = 2;           // capsule, end caps included
  Axis direction = Axis::Y;   // capsule axis in the shape's frame
};

// World-space axis-aligned box by its corners (render has the centre-and-extents Bounds).
struct Aabb {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool Intersects(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

class Collider : public Component {
 public:
  bool isTrigger = false;  // reports entries, pushes nothing
  Vec3 center{0};          // shape centre in the node's local space

  ~Collider() override;

  virtual ShapeKind Kind() const = 0;
  // The shape in world space, from the node's current transform.
  ColliderShape WorldShape() const;
  Aabb WorldBounds() const;
  // The nearest enabled Rigidbody on this node or an ancestor; null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  // True while the collider takes part in the world (enabled on an active node).
  bool IsInWorld() const { return state_ != nullptr; }

  // The shape's own sizes, before the node's scale; the world compares them each step.
  struct ShapeDimensions {
    Vec3 size{0};
    float radius = 0;
    float height = 0;
    Axis direction = Axis::Y;
    bool operator==(const ShapeDimensions&) const = default;
  };
  virtual ShapeDimensions Dimensions() const = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(reflect::TypeBuilder<Collider>& t);

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::ColliderState* state_ = nullptr;
  bool counted_ = false;  // counted among the world's colliders since its Awake
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1};  // full edge lengths in the node's local space

  ShapeKind Kind() const override { return ShapeKind::Box; }
  ShapeDimensions Dimensions() const override { return {size, 0, 0, Axis::Y}; }
  static void Reflect(reflect::TypeBuilder<BoxCollider>& t);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  ShapeKind Kind() const override { return ShapeKind::Sphere; }
  ShapeDimensions Dimensions() const override { return {Vec3(0), radius, 0, Axis::Y}; }
  static void Reflect(reflect::TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;          // end to end, caps included
  Axis direction = Axis::Y;  // local axis the capsule runs along

  ShapeKind Kind() const override { return ShapeKind::Capsule; }
  ShapeDimensions Dimensions() const override { return {Vec3(0), radius, height, direction}; }
  static void Reflect(reflect::TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
