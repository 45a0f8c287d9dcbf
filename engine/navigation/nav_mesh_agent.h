#pragma once
// Walks its node along a path on the navigation mesh, every frame, keeping
// clear of other agents. Without navigation data it stands still.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class NavigationWorld;

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5f;          // units per second
  float angularSpeed = 120;    // degrees per second, turning to face the way it walks
  float acceleration = 8;      // units per second squared
  float stoppingDistance = 0;  // stops this far short of the destination
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;     // node height above the mesh
  bool autoBraking = true;  // slows down so as to stop at the stopping distance
  bool updatePosition = true;
  bool updateRotation = true;

  ~NavMeshAgent() override;

  // Walks towards `point` from the next frame; false when there is no navigation data.
  bool SetDestination(Vec3 point);
  Vec3 Destination() const { return destination_; }
  void ResetPath();
  // A stopped agent keeps its path and stands.
  bool IsStopped() const { return stopped_; }
  void SetStopped(bool stopped) { stopped_ = stopped; }
  bool HasPath() const { return hasPath_; }
  bool PathPending() const { return pathPending_; }
  // Distance along the path still to go; 0 without a path.
  float RemainingDistance() const { return remaining_; }
  Vec3 Velocity() const { return velocity_; }
  bool IsOnNavMesh() const { return crowdId_ >= 0; }
  // Moves the agent (and its node) to the nearest mesh point; clears the path.
  bool Warp(Vec3 position);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavigationWorld;
  Vec3 destination_{0};
  bool wantsPath_ = false;    // a destination is set
  bool targetDirty_ = false;  // it must reach the crowd
  bool stopped_ = false;
  bool hasPath_ = false;
  bool pathPending_ = false;
  float remaining_ = 0;
  Vec3 velocity_{0};
  int crowdId_ = -1;
  Vec3 written_{0};  // node position last set by the agent
};

}  // namespace engine
