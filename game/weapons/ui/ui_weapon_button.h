#pragma once
// One weapon's button: selects it on a click, shows its icon and background, and is
// locked while its weapon is current, while the hands switch, or while a tutorial holds it.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/bank.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
namespace Data {
class BoolScriptableData;
}

namespace Game {
class Weapon;
class WeaponScriptableData;
class DamageType;
}  // namespace Game

namespace Game::UI {

class UIHintPulse;

class UIWeaponButton : public engine::Component {
 public:
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Image> background;
  engine::Handle<engine::Node> hint;
  engine::Handle<UIHintPulse> hintAnimation;
  WeaponScriptableData* currentWeapon = nullptr;
  Data::BoolScriptableData* isSwitchingWeapon = nullptr;

  bool ForceDisable() const { return _forceDisable; }
  void SetForceDisable(bool disable);
  Weapon* GetWeapon() const;
  engine::Button* GetButton() const;
  bool IsShowingHint() const;
  bool IsInteractable() const;

  void SetWeapon(Weapon* weapon);
  bool IsWeaponType(const DamageType* weaponType) const;
  void ShowHint(bool show);
  void Refresh();
  void OnClick();

  void Awake() override;
  void OnEnable() override { Refresh(); }
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<UIWeaponButton>& t);

 private:
  void OnCurrentWeaponChanged(const engine::Handle<Weapon>&) { Refresh(); }
  void OnSwitchingChanged(const bool&) { Refresh(); }
  bool _forceDisable = false;
  engine::Handle<Weapon> _weapon;
  engine::Handle<engine::Button> _button;
  Data::Subscription _currentWeaponSubscription;
  Data::Subscription _switchingSubscription;
};

}  // namespace Game::UI
