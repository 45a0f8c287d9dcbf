/*
 * Turns the colliders below a node into boxes, builds navigation data from them and owns the
 * result. The NavigationWorld borrows that data for its crowd, so each path that replaces or drops
 * it first tells the world to let go. A new revision number then makes the world choose its data
 * again on its next update.
 */
#include "engine/navigation/nav_mesh_surface.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_backend.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
// Starts at 0, so a built surface has at least 1. If A builds as 1 and B as 2, B wins; rebuilding
// A gives it 3 and A wins.
uint32_t g_builds = 0;  // one counter for every surface, so the world knows which data is newest
}

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::CollectGeometry(nav::Geometry& out) const {
  std::vector<Collider*> colliders;
  GetNode()->GetComponentsInChildren<Collider>(colliders);
  for (Collider* c : colliders) {
    Node* n = c->GetNode();
    // A collider with a rigidbody can move, while the mesh is fixed once built.
    if (!c->Enabled() || c->isTrigger || c->AttachedRigidbody()) continue;
    // The unsigned cast makes the default mask of -1 all ones. With mask 8 only layer 3 passes: 8
    // >> 3 leaves bit 0 set.
    if (!((uint32_t(layerMask) >> n->Layer()) & 1u)) continue;
    // An agent's own collider would carve a hole where the agent stands.
    if (n->GetComponentInParent<NavMeshAgent>()) continue;
    ColliderShape s = c->WorldShape();
    switch (s.kind) {
      case ShapeKind::Box: out.AddBox(s.position, s.rotation, s.halfExtents); break;
      // Round shapes count as their boxes: as obstacles, close enough.
      case ShapeKind::Sphere: out.AddBox(s.position, s.rotation, Vec3(s.radius)); break;
      case ShapeKind::Capsule: {
        Vec3 h(s.radius);
        // The height includes the round ends, so half of it reaches the tip: radius 0.5 and height
        // 2 along Y give half extents (0.5, 1, 0.5).
        h[static_cast<int>(s.direction)] = s.height * 0.5f;
        out.AddBox(s.position, s.rotation, h);
        break;
      }
    }
  }
}

bool NavMeshSurface::BuildNavMesh() {
  nav::Geometry geometry;
  CollectGeometry(geometry);
  // Filled by position and all floats, so this order must match the fields of BuildSettings; a
  // swap would still compile.
  nav::BuildSettings settings{agentRadius, agentHeight, maxSlope, stepHeight, cellSize, cellHeight};
  std::string error;
  // Must come before the assignment below, which frees the old data the crowd may still be walking
  // on.
  ReleaseFromWorld();
  data_ = nav::BuildPathQuery(geometry, settings, &error);
  revision_ = ++g_builds;
  if (!data_) log::Error("NavMeshSurface on '{}': {}", GetNode()->Name(), error);
  return data_ != nullptr;
}

void NavMeshSurface::ReleaseFromWorld() {
  if (Engine* e = GetNode() ? GetNode()->GetEngine() : nullptr)
    if (NavigationWorld* w = FindNavigationWorld(*e)) w->ReleaseData(this);
}

void NavMeshSurface::RemoveData() {
  ReleaseFromWorld();
  data_.reset();
  revision_ = ++g_builds;
}

void NavMeshSurface::OnEnable() {
  // Data survives disabling, so enabling again does not rebuild it.
  if (buildOnEnable && !data_) BuildNavMesh();
  if (Engine* e = GetNode()->GetEngine()) GetNavigationWorld(*e).AddSurface(this);
}

void NavMeshSurface::OnDisable() {
  if (Engine* e = GetNode()->GetEngine())
    if (NavigationWorld* w = FindNavigationWorld(*e)) w->RemoveSurface(this);
}

void NavMeshSurface::Reflect(reflect::TypeBuilder<NavMeshSurface>& t) {
  t.Base<Component>()
      .Field<&NavMeshSurface::agentRadius>("agentRadius")
      .Range(0.01, 100)
      .Field<&NavMeshSurface::agentHeight>("agentHeight")
      .Range(0.01, 100)
      .Field<&NavMeshSurface::maxSlope>("maxSlope")
      .Range(0, 90)
      .Field<&NavMeshSurface::stepHeight>("stepHeight")
      .Range(0, 100)
      .Field<&NavMeshSurface::cellSize>("cellSize")
      .Range(0.01, 10)
      .Field<&NavMeshSurface::cellHeight>("cellHeight")
      .Range(0.01, 10)
      .Field<&NavMeshSurface::layerMask>("layerMask")
      .AnyFinite()
      .Field<&NavMeshSurface::buildOnEnable>("buildOnEnable")
      .Method<&NavMeshSurface::BuildNavMesh>("BuildNavMesh")
      .Method<&NavMeshSurface::RemoveData>("RemoveData");
}

}  // namespace engine
