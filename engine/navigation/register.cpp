/*
 * Puts the physics types in the registry before the two navigation components, which go in under
 * their class names.
 */
#include "engine/navigation/register.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/register.h"
#include "engine/reflect/builder.h"

namespace engine::reflect {

void RegisterNavigationTypes(Registry& r) {
  RegisterPhysicsTypes(r);
  Add<NavMeshSurface>(r, "NavMeshSurface");
  Add<NavMeshAgent>(r, "NavMeshAgent");
}

}  // namespace engine::reflect
