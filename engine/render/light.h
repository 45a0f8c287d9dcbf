#pragma once
// Lights. Directional lights shine along their node's forward; the ambient term
// lives in the render settings. Up to four directional lights are used, brightest first.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
enum class LightType : uint8_t { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;

  // The direction light travels in, world space.
  Vec3 Direction() const;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<Light>& t);
};

}  // namespace engine
