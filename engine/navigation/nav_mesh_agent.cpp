/*
 * Keeps a walking component's wishes and its membership in the engine's NavigationWorld. A
 * destination is only stored and flagged here; the world's Update hands it to the crowd, then
 * writes path state and velocity back into the same fields. Enabling joins the world and disabling
 * leaves it.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include "engine/navigation/navigation_world.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::SetDestination(Vec3 point) {
  // Repeating the same point leaves the flag alone, so calling this every frame does not restart
  // the path search.
  if (!wantsPath_ || point != destination_) targetDirty_ = true;
  destination_ = point;
  wantsPath_ = true;
  NavigationWorld* w = GetNode()->GetEngine() ? FindNavigationWorld(*GetNode()->GetEngine()) : nullptr;
  // Even when this is false the destination is kept, and it is sent once the agent is placed on a
  // mesh.
  return IsActiveAndEnabled() && w && w->Current();
}

void NavMeshAgent::OnEnable() {
  if (Engine* e = GetNode()->GetEngine()) GetNavigationWorld(*e).AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (Engine* e = GetNode()->GetEngine())
    if (NavigationWorld* w = FindNavigationWorld(*e)) w->RemoveAgent(this);
  // The destination stays set, so enabling the agent again resumes the walk.
  velocity_ = Vec3(0);
}

void NavMeshAgent::Reflect(reflect::TypeBuilder<NavMeshAgent>& t) {
  t.Base<Component>()
      .Field<&NavMeshAgent::speed>("speed")
      .Range(0, 1000)
      .Field<&NavMeshAgent::angularSpeed>("angularSpeed")
      .Range(0, 100000)
      .Field<&NavMeshAgent::acceleration>("acceleration")
      .Range(0, 100000)
      .Field<&NavMeshAgent::stoppingDistance>("stoppingDistance")
      .Range(0, 10000)
      .Field<&NavMeshAgent::radius>("radius")
      .Range(0.01, 100)
      .Field<&NavMeshAgent::height>("height")
      .Range(0.01, 100)
      .Field<&NavMeshAgent::baseOffset>("baseOffset")
      .Range(-100, 100)
      .Field<&NavMeshAgent::autoBraking>("autoBraking")
      .Field<&NavMeshAgent::updatePosition>("updatePosition")
      .Field<&NavMeshAgent::updateRotation>("updateRotation")
      .Method<&NavMeshAgent::SetDestination>("SetDestination")
      .Method<&NavMeshAgent::SetStopped>("SetStopped")
      .Method<&NavMeshAgent::ResetPath>("ResetPath")
      .Method<&NavMeshAgent::Warp>("Warp");
}

}  // namespace engine
