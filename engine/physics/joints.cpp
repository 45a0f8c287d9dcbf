// Joints in Bullet: each Joint becomes a constraint between its node's body and
// the connected body once both are in the world. Frames are made from the
// anchors and axes in the nodes' frames, moved to the bodies' centres of mass;
// a body whose shape (and so centre of mass) changes gets its joints rebuilt.

#include <glm/trigonometric.hpp>

#include "engine/physics/world_impl.h"
#include "engine/scene/node.h"

namespace engine {
namespace physics_detail {

namespace {

// A frame whose first axis (x for a cone-twist, z for a hinge) runs along `axis`.
btMatrix3x3 Basis(Vec3 axis, Vec3 secondary, bool alongZ) {
  Vec3 a = glm::normalize(axis);
  Vec3 s = secondary - a * glm::dot(secondary, a);
  s = glm::length(s) > 1e-6f ? glm::normalize(s) : glm::normalize(glm::cross(a, std::abs(a.y) < 0.9f ? kUp : kRight));
  Vec3 t = glm::cross(a, s);
  btMatrix3x3 m;
  if (alongZ)  // x = secondary, y = third, z = axis
    m.setValue(s.x, t.x, a.x, s.y, t.y, a.y, s.z, t.z, a.z);
  else  // x = axis, y = secondary, z = third
    m.setValue(a.x, s.x, t.x, a.y, s.y, t.y, a.z, s.z, t.z);
  return m;
}

btTransform Frame(const BodyState& body, Vec3 anchor, Vec3 axis, Vec3 secondary, bool alongZ) {
  Vec3 scale = body.rb->GetNode()->LossyScale();
  return btTransform(Basis(axis, secondary, alongZ), ToBt(anchor * scale - body.com));
}

}  // namespace

void WorldImpl::AddJoint(Joint& j) {
  if (j.state_) return;
  auto js = std::make_unique<JointState>();
  js->joint = &j;
  j.state_ = js.get();
  j.built_ = false;
  JointState& added = *js;
  joints.push_back(std::move(js));
  SyncJoint(added);  // the others are as they were
}

void WorldImpl::RemoveJoint(Joint& j) {
  JointState* js = j.state_;
  if (!js) return;
  DropJoint(*js);
  j.state_ = nullptr;
  std::erase_if(joints, [js](const std::unique_ptr<JointState>& p) { return p.get() == js; });
}

void WorldImpl::BuildJoint(JointState& js, BodyState& a, BodyState& b) {
  const Joint& j = *js.joint;
  btRigidBody& ra = *a.body;
  btRigidBody& rb = *b.body;
  switch (j.kind) {
    case JointKind::ConeTwist: {
      auto c = std::make_unique<btConeTwistConstraint>(
          ra, rb, Frame(a, j.anchor, j.axis, j.secondaryAxis, false),
          Frame(b, j.connectedAnchor, j.connectedAxis, j.connectedSecondaryAxis, false));
      c->setLimit(glm::radians(j.swingSpan1), glm::radians(j.swingSpan2), glm::radians(j.twistSpan));
      js.constraint = std::move(c);
      break;
    }
    case JointKind::Hinge: {
      auto c = std::make_unique<btHingeConstraint>(
          ra, rb, Frame(a, j.anchor, j.axis, j.secondaryAxis, true),
          Frame(b, j.connectedAnchor, j.connectedAxis, j.connectedSecondaryAxis, true));
      c->setLimit(glm::radians(j.lowerAngle), glm::radians(j.upperAngle));
      js.constraint = std::move(c);
      break;
    }
    case JointKind::Fixed:
      js.constraint = std::make_unique<btFixedConstraint>(
          ra, rb, Frame(a, j.anchor, j.axis, j.secondaryAxis, false),
          Frame(b, j.connectedAnchor, j.connectedAxis, j.connectedSecondaryAxis, false));
      break;
  }
  js.a = &a;
  js.b = &b;
  js.comA = a.com;
  js.comB = b.com;
  // More passes for joints than for contacts: a limb chain hit hard at one end opens less.
  js.constraint->setOverrideNumSolverIterations(20);
  world.addConstraint(js.constraint.get(), !j.enableCollision);
  // Jointed limbs settle better with the thresholds of a ragdoll than with Bullet's defaults.
  ra.setSleepingThresholds(1.6f, 2.5f);
  rb.setSleepingThresholds(1.6f, 2.5f);
  js.joint->built_ = true;
}

void WorldImpl::Reframe(JointState& js) {
  const Joint& j = *js.joint;
  bool hinge = j.kind == JointKind::Hinge;
  btTransform fa = Frame(*js.a, j.anchor, j.axis, j.secondaryAxis, hinge);
  btTransform fb = Frame(*js.b, j.connectedAnchor, j.connectedAxis, j.connectedSecondaryAxis, hinge);
  switch (j.kind) {
    case JointKind::ConeTwist: static_cast<btConeTwistConstraint&>(*js.constraint).setFrames(fa, fb); break;
    case JointKind::Hinge: static_cast<btHingeConstraint&>(*js.constraint).setFrames(fa, fb); break;
    case JointKind::Fixed: static_cast<btFixedConstraint&>(*js.constraint).setFrames(fa, fb); break;
  }
  js.comA = js.a->com;
  js.comB = js.b->com;
}

void WorldImpl::DropJoint(JointState& js) {
  if (js.constraint) {
    world.removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  js.a = js.b = nullptr;
  js.joint->built_ = false;
}

void WorldImpl::DropJointsOf(const BodyState& b) {
  for (auto& js : joints)
    if (js->a == &b || js->b == &b) DropJoint(*js);
}

void WorldImpl::SyncJoints() {
  for (auto& p : joints) SyncJoint(*p);
}

void WorldImpl::SyncJoint(JointState& js) {
  Joint& j = *js.joint;
  Rigidbody* own = j.Body();
  Rigidbody* other = j.connectedBody.Get();
  BodyState* a = own ? own->state_ : nullptr;
  BodyState* b = other ? other->state_ : nullptr;
  if (!a || !b || a == b) {
    if (js.constraint) DropJoint(js);
    return;
  }
  if (js.constraint && (js.a != a || js.b != b)) DropJoint(js);
  if (!js.constraint) BuildJoint(js, *a, *b);
  else if (!Near(js.comA, a->com) || !Near(js.comB, b->com))
    Reframe(js);  // a ragdoll's colliders came or went: same joint, frames moved
  // Two kinematic bodies follow their nodes; the solver has nothing to do for them.
  bool active = !(a->kinematic && b->kinematic);
  if (js.constraint->isEnabled() != active) js.constraint->setEnabled(active);
}

}  // namespace physics_detail

Joint::~Joint() = default;

void Joint::OnEnable() {
  if (Engine* e = GetNode()->GetEngine()) GetPhysicsWorld(*e).impl_->AddJoint(*this);
}

void Joint::OnDisable() {
  if (!state_) return;
  if (Engine* e = GetNode()->GetEngine())
    if (PhysicsWorld* w = FindPhysicsWorld(*e)) w->impl_->RemoveJoint(*this);
}

}  // namespace engine
