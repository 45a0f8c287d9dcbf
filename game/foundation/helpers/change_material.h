#pragma once
// Swaps the material of a list of renderers.

#include <vector>
#include "engine/core/object.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class MeshRenderer;
class Material;
}  // namespace engine

namespace Utils {

// Puts one material on every listed renderer: shared, or as each renderer's own copy.
class ChangeMaterial : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;
  engine::Material* material = nullptr;
  bool shared = true;
  void Change();
  static void Reflect(engine::reflect::TypeBuilder<ChangeMaterial>& t);
};

}  // namespace Utils
