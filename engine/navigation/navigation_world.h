#pragma once
// The navigation of an engine: the surfaces with data, the crowd on the
// current one, and the agents walking in it. Agents move in Phase::Animate,
// before the animators, so walk animations see this frame's velocity.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {

class NavMeshSurface;
class NavMeshAgent;
namespace nav {
class Crowd;
class PathQuery;
}  // namespace nav

class NavigationWorld final : public EngineService {
 public:
  static constexpr int kAgentOrder = -100;  // Phase::Animate order of the agent step
  static constexpr int kMaxAgents = 128;

  explicit NavigationWorld(Engine& engine);
  ~NavigationWorld() override;

  // The data agents walk on: the last surface built that is still enabled; null if none.
  const nav::PathQuery* Current() const;
  // Corners of a path on the current data, both ends included.
  bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  bool SamplePosition(Vec3 point, float maxDistance, Vec3& out) const;

  // One agent step of `dt` seconds; the engine calls it each frame.
  void Update(float dt);

 private:
  friend class NavMeshSurface;
  friend class NavMeshAgent;
  void AddSurface(NavMeshSurface* s);
  void RemoveSurface(NavMeshSurface* s);
  // Drops the crowd if it walks on `s`'s data, which is about to be replaced.
  void ReleaseData(NavMeshSurface* s);
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  void Refresh();
  void Place(NavMeshAgent& a);
  void DrawMesh();

  Engine& engine_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshAgent*> agents_;
  NavMeshSurface* current_ = nullptr;
  uint32_t currentRevision_ = 0;
  std::unique_ptr<nav::Crowd> crowd_;
  bool warnedNoMesh_ = false;
  bool warnedFull_ = false;
  int updateHook_ = 0, drawHook_ = 0;
};

// The engine's navigation, created on first use.
NavigationWorld& GetNavigationWorld(Engine& engine);
NavigationWorld* FindNavigationWorld(Engine& engine);

}  // namespace engine
