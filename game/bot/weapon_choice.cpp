/*
 * Decides which offered weapon suits an enemy and switches to it by tapping its button. A tap
 * spans two calls of ChooseWeapon: one sends Began at the button's middle and stores the point in
 * ButtonTap, the next sends Ended there. The caller must therefore keep the same ButtonTap and go
 * on calling until the lift is sent.
 */
#include "game/bot/weapon_choice.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "game/enemies/enemy.h"
#include "game/weapons/weapon_events.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/weapons/ui/ui_weapon_button.h"
#include "game/weapons/ui/ui_weapon_chooser.h"
#include "game/weapons/weapon_manager.h"

namespace Game::Bot {

Game::Weapon* PickWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness,
                         std::string_view onlyWeapon) {
  for (Game::Weapon* w : offered) {
    const Game::WeaponType* type = w ? w->GetWeaponType() : nullptr;
    if (!type) continue;
    // A set `onlyWeapon` shuts the weakness out altogether: if no offered type has that name, the
    // result is null even when the weakness is on offer.
    if (!onlyWeapon.empty() ? type->Name() == onlyWeapon : (weakness && type == weakness)) return w;
  }
  return nullptr;
}

Game::Weapon* PickWrongWeapon(std::span<Game::Weapon* const> offered, const Game::DamageType* weakness, int index) {
  std::vector<Game::Weapon*> wrong;
  for (Game::Weapon* w : offered)
    if (w && w->GetWeaponType() && w->GetWeaponType() != weakness) wrong.push_back(w);
  if (wrong.empty()) return nullptr;
  // With three wrong weapons, index 4 gives 4 % 3 = 1, the second of them. A negative index counts
  // as 0, since a cast to size_t would make it huge.
  return wrong[size_t(std::max(index, 0)) % wrong.size()];
}

bool ChooseWeapon(engine::Engine& engine, ButtonTap& tap, std::string_view onlyWeapon, const Game::Enemy* enemy,
                  int wrongIndex) {
  auto& input = engine::GetInput(engine);
  // Comes before the other checks, so the button finger is lifted even if the enemy or the manager
  // has gone since the press.
  if (tap.down) {  // the press of the frame before: lift, which clicks
    SendTouch(tap.sink, input, kButtonFinger, engine::TouchPhase::Ended, engine::Vec2(tap.at[0], tap.at[1]));
    tap.down = false;
    return false;
  }
  auto* manager = Game::WeaponManager::Instance();
  if (!manager || !manager->currentWeapon || !enemy) return false;
  if (input.TouchCount() > 0) return false;
  const std::vector<Game::Weapon*> weapons = manager->Weapons();
  const std::span<Game::Weapon* const> offered(weapons.data(), weapons.size());
  // A wrong pick needs both an index of 0 or more and no `onlyWeapon`; a weapon asked for by name
  // overrides the mistake.
  Game::Weapon* pick = wrongIndex >= 0 && onlyWeapon.empty() ? PickWrongWeapon(offered, enemy->Weakness(), wrongIndex)
                                                             : PickWeapon(offered, enemy->Weakness(), onlyWeapon);
  if (!pick || pick == manager->currentWeapon->WeaponValue() || !pick->GetWeaponType()) return false;
  // The chooser on the screen (looked up only when a switch is wanted).
  Game::UI::UIWeaponChooser* chooser = nullptr;
  for (engine::Scene* scene : engine.Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      if (!chooser) chooser = root->GetComponentInChildren<Game::UI::UIWeaponChooser>(false);
  Game::UI::UIWeaponButton* button = chooser ? chooser->ButtonFor(pick->GetWeaponType()->Name()) : nullptr;
  if (button && button->ForceDisable() && chooser) {
    // A lesson holds that button: take the one it has freed instead, as its circle asks.
    button = nullptr;
    // The loop does not stop at a match, so the last button that fits is taken. The weapon in hand
    // is left out, as tapping it would switch nothing.
    for (Game::UI::UIWeaponButton* b : chooser->Buttons())
      if (!b->ForceDisable() && b->IsInteractable() && b->GetWeapon() != manager->currentWeapon->WeaponValue())
        button = b;
  }
  if (!button || !button->IsInteractable() || !button->GetNode()->ActiveInHierarchy()) return false;
  auto* rect = button->GetNode()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button.
  const engine::Vec2 middle((corners[0] + corners[2]) * 0.5f);
  SendTouch(tap.sink, input, kButtonFinger, engine::TouchPhase::Began, middle);
  tap.down = true;
  tap.at[0] = middle.x;
  tap.at[1] = middle.y;
  return true;
}

}  // namespace Game::Bot
