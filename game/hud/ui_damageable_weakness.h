#pragma once
// The badge over an enemy's head showing the weapon it is weak to.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
}  // namespace engine
namespace Game {
class DamageWeaknessModifier;
}

namespace Game::UI {

class UIDamageableWeakness : public engine::Component {
 public:
  engine::Handle<DamageWeaknessModifier> weaknessModifier;
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Image> background;

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<UIDamageableWeakness>& t);
};

}  // namespace Game::UI
