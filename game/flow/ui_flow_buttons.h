#pragma once
// Buttons with a fixed game action: to the next level, or reload. They call the
// game manager, so they sit with the flow rather than with the screens.

#include "engine/scene/component.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
class Registry;
}  // namespace engine::reflect

namespace Game::UI {

class UIGoToNextLevelButton : public engine::Component {
 public:
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<UIGoToNextLevelButton>& t);
};

class UIReloadGameButton : public engine::Component {
 public:
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<UIReloadGameButton>& t);
};

}  // namespace Game::UI

namespace Game {
void RegisterFlowButtonTypes(engine::reflect::Registry& registry);
}
