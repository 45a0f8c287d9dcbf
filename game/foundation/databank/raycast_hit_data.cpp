/*
 * Gives ray-cast hits their text form and registers the hit value asset, with its preprocessor and
 * initialisation base types, for reflection.
 */
#include "game/foundation/databank/raycast_hit_data.h"

#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"

namespace Data {

std::string ToText(const engine::RaycastHit& hit) {
  return ToText(hit.point) + " on " + ToText(static_cast<const engine::Object*>(hit.collider.Get()));
}

void RayCastHitScriptableData::Reflect(engine::reflect::TypeBuilder<RayCastHitScriptableData>& t) {
  using D = RayCastHitScriptableData;
  // The base named here is the untyped asset, so both fields inherited from the typed template are
  // listed by hand.
  t.Base<ScriptableData<>>().Field<&D::_preprocessors>("_preprocessors").Field<&D::_initialisation>("_initialisation");
}

void RegisterRayCastHitDataTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<DataPreprocessor<engine::RaycastHit>>(r, "RayCastHitDataPreprocessor");
  engine::reflect::Add<DataInitialisation<engine::RaycastHit>>(r, "RayCastHitDataInitialisation");
  engine::reflect::Add<RayCastHitScriptableData>(r, "RayCastHitScriptableData");
}

}  // namespace Data
