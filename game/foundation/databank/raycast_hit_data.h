#pragma once
// A ray-cast hit as a data-bank value (the damageable under the finger, say).
// Apart from the other value types so only its users see the physics headers.

#include "engine/physics/physics_world.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Data {

// Field-wise equality: writing the same hit again stays silent.
template <>
struct ValueTraits<engine::RaycastHit> {
  static constexpr bool kIsReference = false;
  static bool IsNone(const engine::RaycastHit&) { return false; }
  static bool Equal(const engine::RaycastHit& a, const engine::RaycastHit& b) {
    return a.point == b.point && a.normal == b.normal && a.distance == b.distance && a.collider == b.collider &&
           a.rigidbody == b.rigidbody;
  }
};

std::string ToText(const engine::RaycastHit& hit);

class RayCastHitScriptableData : public ScriptableData<engine::RaycastHit> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<RayCastHitScriptableData>& t);
};

void RegisterRayCastHitDataTypes(engine::reflect::Registry& registry);

}  // namespace Data
