#pragma once
// A rigid body: dynamic bodies drive their node, kinematic ones follow it.
// The fields are the truth between steps: the world pushes what changed into
// the simulation before each step and writes the velocities back after it,
// so a velocity written right after switching kinematic off is kept.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode : int32_t {
  Force = 0,           // mass × distance / s², applied over the step
  Impulse = 1,         // mass × distance / s, applied at once
  VelocityChange = 2,  // distance / s, at once, whatever the mass
  Acceleration = 3,    // distance / s², over the step, whatever the mass
};

class Rigidbody final : public Component {
 public:
  float mass = 1;
  float drag = 0;             // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  Vec3 velocity{0};         // world units per second
  Vec3 angularVelocity{0};  // radians per second, world axes

  ~Rigidbody() override;

  void SetKinematic(bool kinematic) { isKinematic = kinematic; }
  void SetUseGravity(bool gravity) { useGravity = gravity; }
  void SetVelocity(Vec3 v) { velocity = v; }

  // Queued for the next step; ignored while kinematic or out of the world.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // As AddForce, at a world point: also turns the body about its centre of mass.
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // World position of the centre of mass (the mean of the collider centres).
  Vec3 WorldCenterOfMass() const;
  // Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  bool IsInWorld() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<Rigidbody>& t);

 private:
  friend struct physics_detail::WorldImpl;
  friend class Collider;
  void ClearPending();

  physics_detail::BodyState* state_ = nullptr;
  bool leaving_ = false;  // set while being taken out, so colliders look past it
  // Pending forces, summed until the next step. Positional ones keep the sum
  // of p × F so the turn about the centre of mass is found at apply time.
  Vec3 force_{0}, positionalForce_{0}, forceMoment_{0};
  Vec3 impulse_{0}, positionalImpulse_{0}, impulseMoment_{0};
  Vec3 torque_{0}, torqueImpulse_{0}, angularAcceleration_{0}, angularVelocityChange_{0};
  bool hasPending_ = false;
};

}  // namespace engine
