/*
 * Sums the pushes and turns asked of a body between steps, kept apart by kind until the simulation
 * takes them up. The adding calls share one gate: with no state, or while kinematic, the request
 * is dropped; otherwise it joins its sum and raises hasPending_. ClearPending zeroes the sums and
 * lowers that flag together.
 */
#include "engine/physics/rigidbody.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {

Rigidbody::~Rigidbody() = default;

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!state_ || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Mass is multiplied in now, so changing it later does not rescale what is queued: mass 2 and
    // acceleration 3 add 6.
    case ForceMode::Acceleration: force_ += force * mass; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * mass; break;
  }
  hasPending_ = true;
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  if (!state_ || isKinematic) return;
  bool overStep = mode == ForceMode::Force || mode == ForceMode::Acceleration;
  Vec3 f = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? force * mass : force;
  if (overStep) {
    positionalForce_ += f;
    // Moment about the world origin. With c the centre of mass, the turn is forceMoment_ -
    // cross(c, positionalForce_), so central forces must stay out of positionalForce_.
    forceMoment_ += glm::cross(position, f);
  } else {
    positionalImpulse_ += f;
    impulseMoment_ += glm::cross(position, f);
  }
  hasPending_ = true;
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!state_ || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Impulse: torqueImpulse_ += torque; break;
    // Not folded into torque_: that would take the body's inertia, which is not at hand here as
    // mass is.
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
  hasPending_ = true;
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  // At the centre of mass the cross product vanishes, leaving velocity alone.
  return velocity + glm::cross(angularVelocity, worldPoint - WorldCenterOfMass());
}

void Rigidbody::ClearPending() {
  force_ = positionalForce_ = forceMoment_ = Vec3(0);
  impulse_ = positionalImpulse_ = impulseMoment_ = Vec3(0);
  torque_ = torqueImpulse_ = angularAcceleration_ = angularVelocityChange_ = Vec3(0);
  hasPending_ = false;
}

void Rigidbody::Reflect(reflect::TypeBuilder<Rigidbody>& t) {
  t.Base<Component>()
      .Field<&Rigidbody::mass>("mass")
      .Range(0.001, 1e6)
      .Field<&Rigidbody::drag>("drag")
      .Range(0, 1000)
      .Field<&Rigidbody::angularDrag>("angularDrag")
      .Range(0, 1000)
      .Field<&Rigidbody::useGravity>("useGravity")
      .Field<&Rigidbody::isKinematic>("isKinematic")
      .Field<&Rigidbody::freezeRotation>("freezeRotation")
      .Field<&Rigidbody::velocity>("velocity")
      .Field<&Rigidbody::angularVelocity>("angularVelocity")
      .Method<&Rigidbody::SetKinematic>("SetKinematic")
      .Method<&Rigidbody::SetUseGravity>("SetUseGravity")
      .Method<&Rigidbody::WakeUp>("WakeUp")
      .Method<&Rigidbody::Sleep>("Sleep");
}

}  // namespace engine
