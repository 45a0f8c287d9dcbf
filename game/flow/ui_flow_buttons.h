#pragma once
// Buttons with a fixed game action: to the next level, or reload. They call the
// game manager, so they sit with the flow rather than with the screens. Each acts once per
// showing: a second press before the screen goes (two fingers, two taps in one frame)
// would skip a level or reload twice.

#include "engine/core/connection.h"
#include "engine/scene/component.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
class Registry;
}  // namespace engine::reflect

namespace Game::UI {

class UIGoToNextLevelButton : public engine::Component {
 public:
  bool HasActed() const { return _acted; }
  void Awake() override;
  void OnEnable() override { _acted = false; }
  static void Reflect(engine::reflect::TypeBuilder<UIGoToNextLevelButton>& t);

 private:
  bool _acted = false;
  engine::Connection _click;
};

class UIReloadGameButton : public engine::Component {
 public:
  bool HasActed() const { return _acted; }
  void Awake() override;
  void OnEnable() override { _acted = false; }
  static void Reflect(engine::reflect::TypeBuilder<UIReloadGameButton>& t);

 private:
  bool _acted = false;
  engine::Connection _click;
};

}  // namespace Game::UI

namespace Game {
void RegisterFlowButtonTypes(engine::reflect::Registry& registry);
}
