/*
 * Assigns one material to the live renderers of a list, skipping those that are gone, and then has
 * each take its own copy unless the material is to be shared.
 */
#include "game/foundation/helpers/change_material.h"

#include "engine/reflect/builder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Utils {

using engine::reflect::TypeBuilder;

void ChangeMaterial::Change() {
  for (auto& h : renderers) {
    engine::MeshRenderer* r = h.Get();
    if (!r) continue;
    r->SetSharedMaterial(material);
    // Called for its effect alone; a null material is still assigned above but gets no copy.
    if (!shared && material) r->GetMaterial();  // its own copy of the new material
  }
}

void ChangeMaterial::Reflect(TypeBuilder<ChangeMaterial>& t) {
  t.Base<engine::Component>()
      .Field<&ChangeMaterial::renderers>("renderers")
      .Field<&ChangeMaterial::material>("material")
      .Field<&ChangeMaterial::shared>("shared")
      .Method<&ChangeMaterial::Change>("Change");
}

}  // namespace Utils
