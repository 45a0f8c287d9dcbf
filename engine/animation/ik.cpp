/*
 * Turns chains of nodes towards a target by writing rotations over whatever pose they already
 * have. A solver joins the animation system's list when enabled and leaves it when disabled. Each
 * Solve first restores the animated rotations, then bends the bones and stores the result in
 * output_. The next frame compares against that record to tell its own leftover result from a
 * fresh animated pose, so weights blend from the animation and not from the last solution.
 */
#include "engine/animation/ik.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/reflect/builder.h"

namespace engine {
namespace {

// The shortest rotation taking direction a onto direction b.
Quat FromTo(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return Quat(1, 0, 0, 0);
  a /= la;
  b /= lb;
  float d = glm::dot(a, b);
  if (d > 0.999999f) return Quat(1, 0, 0, 0);
  // Opposite directions have no unique axis and a zero cross product, so any perpendicular axis
  // serves for the half turn. kUp steps in when a lies along kRight.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(a, kRight);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(a, kUp);
    return glm::angleAxis(std::numbers::pi_v<float>, glm::normalize(axis));
  }
  Vec3 c = glm::cross(a, b);
  // Normalizing (1 + cos, cross) halves the angle without trigonometry. From x to y, d is 0 and c
  // is (0, 0, 1), which gives 90 degrees about z.
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

}  // namespace

void IKSolver::OnEnable() {
  if (Engine* e = GetNode()->GetEngine()) {
    AnimationSystem& s = GetAnimationSystem(*e);
    // The search keeps a solver enabled twice from being listed, and so solved, twice.
    if (std::find(s.solvers_.begin(), s.solvers_.end(), this) == s.solvers_.end()) s.solvers_.push_back(this);
  }
}

void IKSolver::OnDisable() {
  if (Engine* e = GetNode()->GetEngine())
    if (AnimationSystem* s = FindAnimationSystem(*e)) std::erase(s->solvers_, this);
}

Quat IKSolver::Restore(Node* bone, Quat& input, const Quat& output, bool solved) {
  Quat now = bone->LocalRotation();
  // An exact match means nothing wrote the bone since the last solve, so the stored input is still
  // the animated pose.
  if (solved && now == output) bone->SetLocalRotation(input);
  else input = now;
  return input;
}

void AimIK::Solve() {
  size_t n = bones.size();
  // Old records don't fit a changed chain. Clearing solved_ makes Restore take the current
  // rotations as input.
  if (input_.size() != n) {
    input_.assign(n, Quat(1, 0, 0, 0));
    output_.assign(n, Quat(1, 0, 0, 0));
    solved_ = false;
  }
  // Runs even at zero weight, so fading the solver out returns the bones to the animation.
  for (size_t i = 0; i < n; ++i)
    if (Node* b = bones[i].node.Get()) Restore(b, input_[i], output_[i], solved_);
  float w = Clamp01(weight) * Clamp01(positionWeight);
  Node* aim = aimTransform.Get();
  if (w > 0 && aim) {
    Vec3 goal = target ? target->Position() : targetPosition;
    // Each pass turns every bone by its share, root first; the last bone takes what is left.
    for (int it = 0; it < std::max(iterations, 1); ++it)
      for (size_t i = 0; i < n; ++i) {
        Node* b = bones[i].node.Get();
        if (!b) continue;
        // With three bones at full weight the shares are 1/3, 1/2 and 1 of what remains, so a 90
        // degree error splits into roughly 30 each.
        float share = Clamp01(bones[i].weight) / float(n - i);
        // Measured again for each bone, because turning the previous one moved the aim node.
        Quat delta = FromTo(aim->Rotation() * axis, goal - aim->Position());
        b->SetRotation(AnimationClip::Nlerp(Quat(1, 0, 0, 0), delta, share) * b->Rotation());
      }
    if (w < 1)
      for (size_t i = 0; i < n; ++i)
        if (Node* b = bones[i].node.Get()) b->SetLocalRotation(AnimationClip::Nlerp(input_[i], b->LocalRotation(), w));
  }
  // Read back from the node so that Restore compares against exactly what the node reports.
  for (size_t i = 0; i < n; ++i)
    if (Node* b = bones[i].node.Get()) output_[i] = b->LocalRotation();
  solved_ = true;
}

void LimbIK::Solve() {
  Node* nodes[3] = {bone1.Get(), bone2.Get(), bone3.Get()};
  if (!nodes[0] || !nodes[1] || !nodes[2]) return;
  for (int i = 0; i < 3; ++i) Restore(nodes[i], input_[i], output_[i], solved_);
  Node *a = nodes[0], *b = nodes[1], *c = nodes[2];
  float pw = Clamp01(weight) * Clamp01(positionWeight);
  float rw = Clamp01(weight) * Clamp01(rotationWeight);
  Vec3 goalPosition = target ? target->Position() : targetPosition;
  Quat goalRotation = target ? target->Rotation() : targetRotation;
  if (pw > 0) {
    Vec3 pa = a->Position(), pb = b->Position(), pc = c->Position();
    // Position weight moves the goal, not the rotations: at 0.5 the tip aims halfway between its
    // animated place and the target.
    Vec3 toGoal = glm::mix(pc, goalPosition, pw) - pa;
    float l1 = glm::length(pb - pa), l2 = glm::length(pc - pb), d = glm::length(toGoal);
    if (d > 1e-5f && l1 > 1e-5f && l2 > 1e-5f) {
      Vec3 dir = toGoal / d;
      // Keeps the triangle solvable. With both lengths 1, a goal 3 away is treated as 1.9999, an
      // almost straight limb.
      d = std::clamp(d, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
      // The bend plane holds the goal and the hint (or the elbow as animated).
      Vec3 pole = bendGoal ? bendGoal->Position() - pa : pb - pa;
      Vec3 side = pole - dir * glm::dot(pole, dir);
      if (glm::length(side) < 1e-5f) side = glm::cross(dir, std::abs(dir.y) < 0.9f ? kUp : kRight);
      side = glm::normalize(side);
      // Law of cosines for the angle at the first bone. With l1, l2 and d all 1, cosA is 0.5, so
      // the elbow sits 0.5 along dir and 0.866 to the side.
      float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
      Vec3 elbow = pa + dir * (l1 * cosA) + side * (l1 * std::sqrt(1 - cosA * cosA));
      a->SetRotation(FromTo(pb - pa, elbow - pa) * a->Rotation());
      // Turning the first bone carried the others along, so their positions are read again.
      Vec3 pb2 = b->Position();
      b->SetRotation(FromTo(c->Position() - pb2, pa + dir * d - pb2) * b->Rotation());
    }
  }
  // Comes last, since turning the two upper bones also turns this one.
  if (rw > 0) c->SetRotation(AnimationClip::Nlerp(c->Rotation(), goalRotation, rw));
  for (int i = 0; i < 3; ++i) output_[i] = nodes[i]->LocalRotation();
  solved_ = true;
}

void IKSolver::Reflect(reflect::TypeBuilder<IKSolver>& t) {
  t.Base<Component>().Field<&IKSolver::weight>("weight").Range(0, 1);
}

void AimBone::Reflect(reflect::TypeBuilder<AimBone>& t) {
  t.Field<&AimBone::node>("node").Field<&AimBone::weight>("weight").Range(0, 1);
}

void AimIK::Reflect(reflect::TypeBuilder<AimIK>& t) {
  t.Base<IKSolver>()
      .Field<&AimIK::target>("target")
      .Field<&AimIK::targetPosition>("targetPosition")
      .Field<&AimIK::aimTransform>("aimTransform")
      .Field<&AimIK::axis>("axis")
      .Field<&AimIK::bones>("bones")
      .Count(0, 32)
      .Field<&AimIK::positionWeight>("positionWeight")
      .Range(0, 1)
      .Field<&AimIK::iterations>("iterations")
      .Range(1, 64);
}

void LimbIK::Reflect(reflect::TypeBuilder<LimbIK>& t) {
  t.Base<IKSolver>()
      .Field<&LimbIK::bone1>("bone1")
      .Field<&LimbIK::bone2>("bone2")
      .Field<&LimbIK::bone3>("bone3")
      .Field<&LimbIK::target>("target")
      .Field<&LimbIK::targetPosition>("targetPosition")
      .Field<&LimbIK::targetRotation>("targetRotation")
      .Field<&LimbIK::positionWeight>("positionWeight")
      .Range(0, 1)
      .Field<&LimbIK::rotationWeight>("rotationWeight")
      .Range(0, 1)
      .Field<&LimbIK::bendGoal>("bendGoal");
}

}  // namespace engine
