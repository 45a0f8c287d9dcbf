#pragma once
// Inverse kinematics run after the animators each frame: an aim solver that
// turns a bone chain so an axis points at a target, and a two-bone limb
// solver that puts a hand or foot on a target. Each starts from the animated
// pose, so weights blend between animation and solution without drifting.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

// Base of the solvers: a master weight and the hook the animation system runs.
class IKSolver : public Component {
 public:
  float weight = 1;  // scales the solver's own weights

  // Poses the bones; runs in Phase::Animate after every animator, in the order solvers were enabled.
  virtual void Solve() = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<IKSolver>& t);

 protected:
  // Puts back the animated local rotation where the solver's own output still stands
  // (nothing animated the bone since), then remembers it as this frame's input.
  static Quat Restore(Node* bone, Quat& input, const Quat& output, bool solved);
};

struct AimBone {
  Handle<Node> node;
  float weight = 1;  // this bone's share of the turn
  static void Reflect(reflect::TypeBuilder<AimBone>& t);
};

class AimIK final : public IKSolver {
 public:
  Handle<Node> target;  // the point to aim at; targetPosition when unset
  Vec3 targetPosition{0};
  Handle<Node> aimTransform;   // the node whose axis should point at the target (a muzzle)
  Vec3 axis{0, 0, 1};          // in aimTransform's local space
  std::vector<AimBone> bones;  // the chain that turns, root first
  float positionWeight = 1;    // the aim weight
  int32_t iterations = 2;

  void Solve() override;
  static void Reflect(reflect::TypeBuilder<AimIK>& t);

 private:
  std::vector<Quat> input_, output_;
  bool solved_ = false;
};

class LimbIK final : public IKSolver {
 public:
  Handle<Node> bone1;   // upper arm or thigh
  Handle<Node> bone2;   // forearm or shin
  Handle<Node> bone3;   // hand or foot
  Handle<Node> target;  // position and rotation to reach; the two fields below when unset
  Vec3 targetPosition{0};
  Quat targetRotation{1, 0, 0, 0};
  float positionWeight = 1;
  float rotationWeight = 1;
  Handle<Node> bendGoal;  // the limb bends towards it; the animated bend when unset

  void Solve() override;
  static void Reflect(reflect::TypeBuilder<LimbIK>& t);

 private:
  Quat input_[3], output_[3];
  bool solved_ = false;
};

}  // namespace engine
