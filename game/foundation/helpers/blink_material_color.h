#pragma once
// A colour of a list of renderers blinked to another and back.

#include <string>
#include <vector>
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace Utils {

// Blinks a colour of every renderer's material to blinkColor and back.
class BlinkMaterialColor : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;
  std::string colorName = "_EmissionColor";
  engine::Color blinkColor{1, 1, 1, 1};
  float duration = 0.25f;

  // A running blink is finished at once (colours back to where they started), then a new one starts.
  void Blink();
  bool IsBlinking() const;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<BlinkMaterialColor>& t);

 private:
  struct Running {
    engine::Handle<engine::MeshRenderer> renderer;
    engine::Color original;
    engine::Tween tween;
  };
  void Restore();
  std::vector<Running> _blinkSequence;
};

}  // namespace Utils
