#pragma once
// A panel (the weakness badge's) turned to face the camera every frame.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}  // namespace engine

namespace Game::UI {

class UIBillboard : public engine::Component {
 public:
  engine::Vec3 offset{0, 180, 0};  // Euler degrees, after facing the camera

  void Awake() override;
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<UIBillboard>& t);

 private:
  engine::Handle<engine::Camera> _cam;
};

}  // namespace Game::UI
