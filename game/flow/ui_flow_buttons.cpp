/*
 * Connects each button's click to one call on the game manager. Awake makes the connection, the
 * first press sets _acted, and OnEnable clears it, so showing the button again re-arms it without
 * reconnecting.
 */
#include "game/flow/ui_flow_buttons.h"

#include "engine/reflect/builder.h"
#include "engine/ui/button.h"
#include "game/flow/game_manager.h"

namespace Game::UI {

void UIGoToNextLevelButton::Awake() {
  engine::Handle<UIGoToNextLevelButton> self(this);
  if (auto* b = GetComponent<engine::Button>())
    _click = b->onClick.Connect([self] {
      // The callback holds a handle instead of this, so a press after the component is gone finds
      // null and does nothing.
      UIGoToNextLevelButton* button = self.Get();
      if (!button || button->_acted) return;
      button->_acted = true;
      if (GameManager* gm = GameManager::Instance()) gm->GoToNextLevel();
    });
}

void UIReloadGameButton::Awake() {
  engine::Handle<UIReloadGameButton> self(this);
  if (auto* b = GetComponent<engine::Button>())
    _click = b->onClick.Connect([self] {
      UIReloadGameButton* button = self.Get();
      if (!button || button->_acted) return;
      // Set before the call, so a press arriving while Reload runs is ignored; the press is spent
      // even when there is no game manager.
      button->_acted = true;
      if (GameManager* gm = GameManager::Instance()) gm->Reload();
    });
}

void UIGoToNextLevelButton::Reflect(engine::reflect::TypeBuilder<UIGoToNextLevelButton>& t) {
  t.Base<engine::Component>();
}
void UIReloadGameButton::Reflect(engine::reflect::TypeBuilder<UIReloadGameButton>& t) { t.Base<engine::Component>(); }

}  // namespace Game::UI

namespace Game {
void RegisterFlowButtonTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<UI::UIGoToNextLevelButton>(r, "UIGoToNextLevelButton");
  engine::reflect::Add<UI::UIReloadGameButton>(r, "UIReloadGameButton");
}
}  // namespace Game
