#include "game/bot/weapon_choice.h"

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

void ChooseWeapon(engine::Engine& engine, std::string_view onlyWeapon, const Game::Enemy* enemy) {
  auto* manager = Game::WeaponManager::Instance();
  if (!manager || !manager->currentWeapon || !enemy) return;
  if (engine::GetInput(engine).TouchCount() > 0) return;
  const std::vector<Game::Weapon*> weapons = manager->Weapons();
  Game::Weapon* pick = PickWeapon(std::span<Game::Weapon* const>(weapons.data(), weapons.size()), enemy->Weakness(), onlyWeapon);
  if (pick && pick != manager->currentWeapon->WeaponValue()) manager->currentWeapon->SetWeapon(pick);
}

}  // namespace Game::Bot
