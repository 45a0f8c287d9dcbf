#pragma once
// The current ranged weapon's reticle, where its controls aim.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Game {
class Weapon;
}

namespace Game::UI {

class UIWeaponReticle : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> canvasRect;
  engine::Handle<engine::Image> reticle;

  void OnReticlePositionChanged(engine::Vec2 screenPosition);
  void OnWeaponChanged(Weapon* weapon);
  static void Reflect(engine::reflect::TypeBuilder<UIWeaponReticle>& t);
};

}  // namespace Game::UI
