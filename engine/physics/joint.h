#pragma once
// A joint holds its node's rigid body to another body: a cone-twist (neck,
// shoulders, hips), a hinge (elbows, knees) or a fixed joint. Anchors and axes
// are in each body's node frame. The joint exists in the world while both
// bodies do; it comes and goes with them and follows them between kinematic
// and dynamic (two kinematic bodies leave it idle).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointState;
struct WorldImpl;
}  // namespace physics_detail

enum class JointKind : int32_t { ConeTwist = 0, Hinge = 1, Fixed = 2 };

class Joint final : public Component {
 public:
  JointKind kind = JointKind::ConeTwist;
  Handle<Rigidbody> connectedBody;  // the other body, on another node (a bone's parent)
  // This body's side, in its node's frame: the pivot, the twist or hinge axis, and a
  // second axis that fixes the turn about the first (the swing reference).
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  Vec3 secondaryAxis{0, 1, 0};
  // The same pivot and axes seen from the connected body's node.
  Vec3 connectedAnchor{0};
  Vec3 connectedAxis{1, 0, 0};
  Vec3 connectedSecondaryAxis{0, 1, 0};
  // Cone-twist limits, degrees: swing about the secondary axis, about the third axis, twist about the axis.
  float swingSpan1 = 45;
  float swingSpan2 = 45;
  float twistSpan = 0;
  // Hinge limits, degrees, about the axis (0 is the pose the anchors describe).
  float lowerAngle = 0;
  float upperAngle = 90;
  bool enableCollision = false;  // the joined bodies touch each other

  ~Joint() override;

  // True while the joint is built in the world (both bodies are there).
  bool IsInWorld() const { return state_ != nullptr && built_; }
  // World distance between the two sides' pivots: how far the joint has opened.
  float AnchorGap() const;
  Vec3 WorldAnchor() const;
  Vec3 ConnectedWorldAnchor() const;
  // The rigid body this joint holds (on its own node).
  Rigidbody* Body() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<Joint>& t);

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::JointState* state_ = nullptr;
  bool built_ = false;
};

}  // namespace engine
