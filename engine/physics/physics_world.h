#pragma once
// The physics world of an engine: steps Bullet at the fixed rate, keeps the
// bodies and colliders in step with their nodes, answers ray and overlap
// queries, and delivers collision and trigger entries after each step.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "engine/scene/engine.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsLayers;
namespace physics_detail {
struct WorldImpl;
}

// Whether a query reports trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggers : uint8_t { UseGlobal, Ignore, Collide };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};      // surface normal at the point, facing the ray
  float distance = 0;  // from the ray's origin
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // the hit collider's body, if any
};

class PhysicsWorld final : public EngineService {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  bool queriesHitTriggers = true;  // what QueryTriggers::UseGlobal means

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  // The layer matrix; null (the default) lets every layer collide with every layer.
  void SetLayers(PhysicsLayers* layers);
  PhysicsLayers* Layers() const;

  // Nearest hit along the ray within maxDistance; `direction` need not be unit length.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               int32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every hit along the ray, nearest first, at most out.size(); returns the count written.
  size_t RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> out, float maxDistance = kInfinity,
                    int32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                     int32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Colliders touching the sphere, each once, at most out.size(); returns the count written.
  size_t OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, int32_t layerMask = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Queries see nodes as they were at the frame's first query (or the last step);
  // call this after moving colliders to query them again in the same frame.
  void SyncTransforms();

  // One fixed step of `dt` seconds; the engine calls it from Phase::FixedStep.
  void Simulate(float dt);
  uint64_t StepCount() const;
  size_t BodyCount() const;
  size_t ColliderCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// The engine's physics world, created on first use.
PhysicsWorld& GetPhysicsWorld(Engine& engine);
// The world if one was made; colliders leaving a world-less engine use it.
PhysicsWorld* FindPhysicsWorld(Engine& engine);

}  // namespace engine
