#pragma once
// A scene's physics set-up: while the component is enabled, its layer matrix is the
// world's, so which layers collide is content, written once beside the scene that needs it.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsLayers;

class ScenePhysicsSettings : public Component {
 public:
  PhysicsLayers* layers = nullptr;

  void OnEnable() override;
  // Puts back "every layer collides with every layer", unless another matrix came in since.
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<ScenePhysicsSettings>& t);
};

}  // namespace engine
