/*
 * Cycles the current weapon through the weapon manager's list, one step per interval, after Start
 * has had the manager take up its weapons.
 */
#include "game/flow/creatives_showcase.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/flow/game_params.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace Game {

void CreativesShowcase::Awake() {
  if (gameParams) gameParams->Init();
  else engine::log::Error("CreativesShowcase: no gameParams set; no weapon theme can be found");
}

void CreativesShowcase::Start() {
  if (WeaponManager* m = WeaponManager::Instance()) m->OnLevelLoaded();  // takes up the weapons, equips the first
}

void CreativesShowcase::Update() {
  _elapsed += GetEngine().GetTime().deltaTime;
  // Time keeps adding up while currentWeapon is unset, so a late one may be filled on the next
  // update.
  if (_elapsed < interval || !currentWeapon) return;
  // Cleared before the checks below, so a missing manager or empty list costs another full
  // interval.
  _elapsed = 0;
  WeaponManager* m = WeaponManager::Instance();
  if (!m) return;
  const std::vector<Weapon*> weapons = m->Weapons();
  if (weapons.empty()) return;
  // The remainder wraps the index: with 3 weapons, a _next of 4 picks index 1.
  currentWeapon->SetWeapon(weapons[_next % weapons.size()]);
  ++_next;
}

void CreativesShowcase::Reflect(engine::reflect::TypeBuilder<CreativesShowcase>& t) {
  t.Base<engine::Component>()
      .Field<&CreativesShowcase::gameParams>("gameParams")
      .Field<&CreativesShowcase::currentWeapon>("currentWeapon")
      .Writes()
      .Field<&CreativesShowcase::interval>("interval")
      .Range(0.1, 3600);
}

}  // namespace Game
