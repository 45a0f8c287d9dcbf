#pragma once
// The weapon chooser: one button per weapon the level offers, built each time it is
// enabled, and the recommendation: after enough resisted hits on enemies the buttons of
// the last such enemy's weakness show their hint until the player switches to it, lands
// an effective hit, hits something else or kills an enemy.

#include <vector>

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/bank.h"

namespace engine {
class Template;
}

namespace Game {
class Damageable;
class Enemy;
class Weapon;
class WeaponScriptableData;
}  // namespace Game

namespace Game::UI {

class UIWeaponButton;

class UIWeaponChooser : public engine::Component {
 public:
  WeaponScriptableData* currentWeapon = nullptr;
  engine::Template* buttonTemplate = nullptr;
  engine::Handle<engine::Node> buttonsRoot;
  bool hideButtonsIfLessThanTwo = true;
  int32_t hitsCountWithResistToShowHint = 2;
  // The buttons stand in a row centred on buttonsRoot, this far apart (interface units).
  float buttonSpacing = 220.f;

  // Rebuilds the buttons from the weapon manager's offered weapons.
  void Refresh();
  void OnDamageInflicted(Damageable* damageable);
  void OnResistDamage(Damageable* damageable);
  void OnEnemyKilled(Enemy* enemy);
  void OnCurrentWeaponChanged(Weapon* weapon);

  int32_t HitsWithResist() const { return _hitsWithResist; }
  Enemy* EnemyResist() const { return _enemyResist.Get(); }
  std::vector<UIWeaponButton*> Buttons() const;
  // The button of a weapon type by its asset name (e.g. "TapRifle"), or none.
  UIWeaponButton* ButtonFor(std::string_view weaponTypeName) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<UIWeaponChooser>& t);

 private:
  void ResetRecommendation();
  void HideFirstHint();
  void CurrentWeaponChanged(const engine::Handle<Weapon>& weapon);
  int32_t _hitsWithResist = 0;
  engine::Handle<Enemy> _enemyResist;
  std::vector<engine::Handle<UIWeaponButton>> _buttons;
  Data::Subscription _currentWeaponSubscription;
  engine::Connection _killedListener;
};

// The name a weapon's button node carries: "WeaponButton_" and its weapon type's name.
std::string WeaponButtonName(const Weapon& weapon);

void RegisterWeaponUiTypes(engine::reflect::Registry& registry);

}  // namespace Game::UI
