/*
 * Fills the win and menu screens from data-bank values and runs the win screen's payout. Enabling
 * UIWinScreen hides its next button and shows the amount; SendCurrency then hands the money to the
 * wallet sender, whose callback reveals the button. UIMenuScreen refreshes its level text when
 * enabled and again on each Show. Handles are resolved at each use, and a text or button that is
 * gone is skipped.
 */
#include "game/hud/hud_screens.h"
#include "game/hud/ui_damage_indicator.h"
#include "game/hud/ui_billboard.h"
#include "game/hud/ui_damageable_weakness.h"
#include "game/hud/ui_level_progress_bar.h"
#include "game/hud/ui_root.h"
#include "game/hud/ui_player_life.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/wallet.h"

namespace Game::UI {

void UIWinScreen::OnEnable() {
  _paid = false;
  // An earlier payout leaves the button visible, so it has to be hidden again each time the screen
  // is enabled.
  if (engine::Node* n = nextButton.Get()) n->SetActive(false);
  if (engine::Text* t = moneyText.Get())
    t->SetText("+" + std::to_string(endOfLevelMoney ? endOfLevelMoney->Value() : 0));
}

void UIWinScreen::SendCurrency() {
  Kit::UISendToWallet* sender = sendMoneyToWallet.Get();
  if (!sender) return;
  // The callback may run after this screen is gone. It captures a handle, which it checks before
  // use, because a plain this could dangle by then.
  engine::Handle<UIWinScreen> self(this);
  sender->Send(moneyCurrency, endOfLevelMoney ? endOfLevelMoney->Value() : 0, [self] {
    UIWinScreen* screen = self.Get();
    if (!screen) return;
    screen->_paid = true;
    if (engine::Node* n = screen->nextButton.Get()) n->SetActive(true);
  });
}

void UIWinScreen::Reflect(engine::reflect::TypeBuilder<UIWinScreen>& t) {
  t.Base<engine::Component>()
      .Field<&UIWinScreen::sendMoneyToWallet>("sendMoneyToWallet")
      .Field<&UIWinScreen::nextButton>("nextButton")
      .Field<&UIWinScreen::moneyText>("moneyText")
      .Field<&UIWinScreen::endOfLevelMoney>("endOfLevelMoney")
      .Reads()
      .Field<&UIWinScreen::moneyCurrency>("moneyCurrency")
      .Method<&UIWinScreen::SendCurrency>("SendCurrency");
}

void UIMenuScreen::OnEnable() {
  // The stored level counts from 0: a value of 4 shows as "Level 5", and with no currentLevel
  // assigned the text is "Level 1".
  if (engine::Text* t = levelText.Get())
    t->SetText("Level " + std::to_string((currentLevel ? currentLevel->Value() : 0) + 1));
}

// OnEnable only sets the text, so running it once more after activation changes nothing.
void UIMenuScreen::Show() {
  GetNode()->SetActive(true);
  OnEnable();  // the level number may have moved while it showed
}
void UIMenuScreen::Hide() { GetNode()->SetActive(false); }

void UIMenuScreen::Reflect(engine::reflect::TypeBuilder<UIMenuScreen>& t) {
  t.Base<engine::Component>()
      .Field<&UIMenuScreen::levelText>("levelText")
      .Field<&UIMenuScreen::currentLevel>("currentLevel")
      .Reads()
      .Method<&UIMenuScreen::Show>("Show")
      .Method<&UIMenuScreen::Hide>("Hide");
}

}  // namespace Game::UI

namespace Game {
void RegisterHudTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<UI::UIWinScreen>(r, "UIWinScreen");
  engine::reflect::Add<UI::UIMenuScreen>(r, "UIMenuScreen");
  UI::RegisterPlayerLifeTypes(r);
  engine::reflect::Add<UI::UIDamageResistanceText>(r, "UIDamageResistanceText");
  engine::reflect::Add<UI::UIDamageIndicator>(r, "UIDamageIndicator");
  engine::reflect::Add<UI::UIDamageableWeakness>(r, "UIDamageableWeakness");
  engine::reflect::Add<UI::UIBillboard>(r, "UIBillboard");
  engine::reflect::Add<UI::UILevelProgressBar>(r, "UILevelProgressBar");
  engine::reflect::Add<UI::UIRoot>(r, "UIRoot");
}
}  // namespace Game
