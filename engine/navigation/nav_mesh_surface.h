#pragma once
// Navigation data built at run time from the static colliders below this
// node (the level calls BuildNavMesh() when it is created).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

namespace nav {
class PathQuery;
struct Geometry;
}  // namespace nav

class NavMeshSurface final : public Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxSlope = 45;  // walkable slope, degrees
  float stepHeight = 0.4f;
  float cellSize = 0.25f;  // smaller is finer and slower to build
  float cellHeight = 0.1f;
  int32_t layerMask = -1;  // layers of the colliders that count
  bool buildOnEnable = false;

  NavMeshSurface();
  ~NavMeshSurface() override;

  // Collects the colliders and builds; on failure logs why, naming the node, and keeps no data.
  bool BuildNavMesh();
  void RemoveData();
  bool HasData() const { return data_ != nullptr; }
  const nav::PathQuery* Data() const { return data_.get(); }
  // Build counter; the navigation world rebuilds its crowd when it changes.
  uint32_t Revision() const { return revision_; }
  // The triangles BuildNavMesh would use: static, non-trigger colliders on active nodes
  // below this one, on the mask's layers, not carried by a navigation agent.
  void CollectGeometry(nav::Geometry& out) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<NavMeshSurface>& t);

 private:
  void ReleaseFromWorld();
  std::unique_ptr<nav::PathQuery> data_;
  uint32_t revision_ = 0;
};

}  // namespace engine
