#pragma once
// Our own small navigation interface: navigation data with path queries, and
// a crowd of agents walking on it. Recast/Detour implements it on desktop
// (detour_backend.cpp); the components above never see the library.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::nav {

struct BuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxSlope = 45;      // degrees
  float stepHeight = 0.4f;  // highest ledge an agent steps up
  float cellSize = 0.25f;   // horizontal voxel size: half the agent radius
  float cellHeight = 0.1f;  // vertical voxel size
};

// World-space triangles. A walkable floor's (v1 - v0) x (v2 - v0) points up.
struct Geometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices per triangle

  // The six faces of a box, wound outwards.
  void AddBox(Vec3 center, Quat rotation, Vec3 halfExtents);
  size_t TriangleCount() const { return triangles.size() / 3; }
};

// Navigation data built from geometry, and the path queries on it.
class PathQuery {
 public:
  virtual ~PathQuery() = default;
  // Corners of the path from `from` to `to`, both ends included; false when either is off the mesh.
  virtual bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const = 0;
  // The nearest point on the mesh within `maxDistance`.
  virtual bool NearestPoint(Vec3 point, float maxDistance, Vec3& out) const = 0;
  // Every polygon edge, for debug lines.
  virtual void ForEachEdge(const std::function<void(Vec3, Vec3)>& edge) const = 0;
  virtual size_t PolygonCount() const = 0;
};

struct AgentParams {
  float radius = 0.5f;
  float height = 2;
  float maxSpeed = 3.5f;
  float maxAcceleration = 8;
  float separationWeight = 2;
};

struct AgentState {
  Vec3 position{0};
  Vec3 velocity{0};
  bool hasPath = false;         // a target was accepted and a path leads towards it
  bool pathPending = false;     // the path is still being searched
  float remainingDistance = 0;  // along the path to the target
};

// Agents that walk on one PathQuery's data, steering around each other.
class Crowd {
 public:
  virtual ~Crowd() = default;
  // An agent handle, or -1 when the position is off the mesh or the crowd is full.
  virtual int Add(Vec3 position, const AgentParams& params) = 0;
  virtual void Remove(int agent) = 0;
  virtual void SetParams(int agent, const AgentParams& params) = 0;
  // False when no mesh lies near the target.
  virtual bool SetTarget(int agent, Vec3 target) = 0;
  virtual void ClearTarget(int agent) = 0;
  virtual void Update(float dt) = 0;
  virtual AgentState State(int agent) const = 0;
};

// Builds Recast/Detour data; null with an error when nothing walkable comes out.
std::unique_ptr<PathQuery> BuildPathQuery(const Geometry& geometry, const BuildSettings& settings, std::string* error);
// A Detour crowd over data made by BuildPathQuery.
std::unique_ptr<Crowd> CreateCrowd(const PathQuery& data, int maxAgents, float maxAgentRadius);

}  // namespace engine::nav
