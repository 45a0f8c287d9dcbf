#pragma once
// The screens around a level: the menu over the level's view, and the win screen
// that pays the level's money into the wallet before it offers the next level.

#include "engine/scene/component.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
class Registry;
}  // namespace engine::reflect

namespace engine {
class Text;
}
namespace Data {
class IntScriptableData;
}
namespace Kit {
class CurrencyData;
class UISendToWallet;
}  // namespace Kit

namespace Game::UI {

class UIWinScreen : public engine::Component {
 public:
  engine::Handle<Kit::UISendToWallet> sendMoneyToWallet;
  engine::Handle<engine::Node> nextButton;  // hidden until the money has arrived
  engine::Handle<engine::Text> moneyText;   // "+{money}" while the screen shows
  Data::IntScriptableData* endOfLevelMoney = nullptr;
  Kit::CurrencyData* moneyCurrency = nullptr;

  // Pays endOfLevelMoney in moneyCurrency; the next button shows once it has arrived.
  void SendCurrency();
  void OnEnable() override;
  static void Reflect(engine::reflect::TypeBuilder<UIWinScreen>& t);

 private:
  bool _paid = false;
};

// The title, the level number and the call to play, over the level's view.
class UIMenuScreen : public engine::Component {
 public:
  engine::Handle<engine::Text> levelText;
  Data::IntScriptableData* currentLevel = nullptr;  // 0-based; shown from 1

  void Show();
  void Hide();
  void OnEnable() override;
  static void Reflect(engine::reflect::TypeBuilder<UIMenuScreen>& t);
};

}  // namespace Game::UI

namespace Game {
void RegisterHudTypes(engine::reflect::Registry& registry);
}
