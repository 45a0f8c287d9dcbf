/*
 * Casts one short ray along the check point's own down axis and accepts the hit only when the
 * collider's node carries the ground tag. Reflect bounds the two lengths the ray is built from.
 */
#include "game/player/ground_checker.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace Game {

bool GroundChecker::IsGrounded() const {
  engine::Node* point = groundCheckPoint ? groundCheckPoint.Get() : GetNode();
  const engine::Vec3 up = point->Up();
  engine::RaycastHit hit;
  auto& world = engine::GetPhysicsWorld(GetEngine());
  // With the defaults the ray starts 0.1 above the point and is 0.5 long, so it reaches 0.4 below
  // it; raising the foot height alone shortens that reach.
  if (!world.Raycast(point->Position() + up * groundCheckFootHeight, -up, hit, groundCheckDistance, groundCheckMask,
                     engine::QueryTriggers::Ignore))
    return false;
  engine::Collider* c = hit.collider.Get();
  return c && c->GetNode()->CompareTag(groundTag);
}

void GroundChecker::Reflect(engine::reflect::TypeBuilder<GroundChecker>& t) {
  t.Base<engine::Component>()
      .Field<&GroundChecker::groundCheckPoint>("groundCheckPoint")
      .Field<&GroundChecker::groundTag>("groundTag")
      .Field<&GroundChecker::groundCheckMask>("groundCheckMask")
      .AnyFinite()
      .Field<&GroundChecker::groundCheckFootHeight>("groundCheckFootHeight")
      .Range(0, 100)
      .Field<&GroundChecker::groundCheckDistance>("groundCheckDistance")
      .Range(0, 1000);
}

}  // namespace Game
