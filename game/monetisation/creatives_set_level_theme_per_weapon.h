#pragma once
// For scenes made to record advert creatives: the level takes the theme of the weapon the
// player holds, again on every change of weapon. The flow, above this folder, supplies
// the switch (the game parameters' theme for a weapon type, into the level manager).

#include <functional>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/bank.h"

namespace Game {
class Weapon;
class WeaponType;
class WeaponScriptableData;
}  // namespace Game

namespace Game::Creatives {

class CreativesSetLevelThemePerWeapon : public engine::Component {
 public:
  WeaponScriptableData* currentWeapon = nullptr;

  using ThemeSwitch = std::function<void(const WeaponType*)>;
  static void SetThemeSwitch(ThemeSwitch themeSwitch);

  // A missing weapon changes nothing.
  void OnWeaponChanged(Weapon* weapon);

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<CreativesSetLevelThemePerWeapon>& t);

 private:
  void WeaponChanged(const engine::Handle<Weapon>& weapon);
  Data::Subscription _currentWeaponSubscription;
};

}  // namespace Game::Creatives
