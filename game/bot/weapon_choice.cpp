#include "game/bot/weapon_choice.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "game/enemies/enemy.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace Game::Bot {

Game::Weapon* PickWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness,
                         std::string_view onlyWeapon) {
  for (Game::Weapon* w : offered) {
    const Game::WeaponType* type = w ? w->GetWeaponType() : nullptr;
    if (!type) continue;
    if (!onlyWeapon.empty() ? type->Name() == onlyWeapon : (weakness && type == weakness)) return w;
  }
  return nullptr;
}

Game::Weapon* PickWrongWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness, int index) {
  std::vector<Game::Weapon*> wrong;
  for (Game::Weapon* w : offered)
    if (w && w->GetWeaponType() && w->GetWeaponType() != weakness) wrong.push_back(w);
  if (wrong.empty()) return nullptr;
  return wrong[size_t(std::max(index, 0)) % wrong.size()];
}

void ChooseWeapon(engine::Engine& engine, std::string_view onlyWeapon, const Game::Enemy* enemy, int wrongIndex) {
  auto* manager = Game::WeaponManager::Instance();
  if (!manager || !manager->currentWeapon || !enemy) return;
  if (engine::GetInput(engine).TouchCount() > 0) return;
  const std::vector<Game::Weapon*> weapons = manager->Weapons();
  const std::span<Game::Weapon* const> offered(weapons.data(), weapons.size());
  Game::Weapon* pick = wrongIndex >= 0 && onlyWeapon.empty() ? PickWrongWeapon(offered, enemy->Weakness(), wrongIndex)
                                                             : PickWeapon(offered, enemy->Weakness(), onlyWeapon);
  if (pick && pick != manager->currentWeapon->WeaponValue()) manager->currentWeapon->SetWeapon(pick);
}

}  // namespace Game::Bot
