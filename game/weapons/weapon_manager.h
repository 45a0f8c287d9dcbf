#pragma once
// Owns the player's weapons: which are offered in this level and in which order,
// initialising them after a level load and making the first current, showing
// exactly the current one, driving the hands (equip and throw triggers, shown or
// hidden), and switching every weapon control on or off.

#include <functional>
#include <vector>

#include "engine/reflect/event.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/singletons/singletons.h"
#include "game/weapons/controls/weapon_controls.h"
#include "game/weapons/weapon.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine
namespace Data {
class BoolScriptableData;
}

namespace Game {

class WeaponScriptableData;

// Orders weapons by the position of their type in a reference list; unlisted last.
struct WeaponIndexComparer {
  const std::vector<WeaponType*>* reference = nullptr;
  // -1, 0 or 1, as the weapons' positions compare.
  int Compare(const Weapon* x, const Weapon* y) const;
};

class WeaponManager : public Utils::MonoSingleton<WeaponManager> {
 public:
  std::vector<engine::Handle<Weapon>> weapons;  // every weapon on the player
  WeaponScriptableData* currentWeapon = nullptr;
  engine::Handle<engine::Animator> animator;  // the hands
  std::vector<engine::Handle<engine::Renderer>> handRenderers;
  Data::BoolScriptableData* canControlWeapons = nullptr;  // the level's permission; none: always allowed

  // Where the reference list of weapon types comes from (the level's override or
  // the game parameters); the flow installs it. Without one, no weapon is offered.
  using ReferenceTypesSource = std::function<const std::vector<WeaponType*>*()>;
  static void SetReferenceTypesSource(ReferenceTypesSource source);

  // The weapons offered in this level, in the game's order (sorts `weapons` in place).
  std::vector<Weapon*> Weapons();
  // Every weapon control under every weapon, inactive ones included (looked up anew).
  std::vector<IWeaponControls*> Controls() const;
  void EquipWeapon(Weapon* weapon);
  void ShowHands(bool show);

  void OnLevelLoaded();
  void OnGameEnter() {}
  void OnWeaponFire(Weapon* weapon);
  void OnThrowEvent();
  void OnThrowOverEvent();
  void OnIsSwitchingWeapon(bool isSwitching);
  void OnCanControlWeaponsChanged(bool canControl);

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<WeaponManager>& t);

 private:
  void OnCurrentWeaponChanged(const engine::Handle<Weapon>& weapon) { EquipWeapon(weapon.Get()); }
  Data::Subscription _currentWeaponSubscription;
};

void RegisterWeaponManagerTypes(engine::reflect::Registry& registry);

}  // namespace Game
