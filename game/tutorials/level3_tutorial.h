#pragma once
// Level 3 teaches shooting the explosive barrel: the enemies around it stand still and
// can be hurt by its blast, every weapon button is locked, and the overlay points at the
// barrel with "Touch to destroy".

#include <vector>

#include "engine/reflect/fwd.h"
#include "game/tutorials/level_tutorial.h"
#include "game/tutorials/tutorial_weapon_buttons.h"

namespace Game {
class Enemy;
}

namespace Game::Tutorials {

class Level3Tutorial : public LevelTutorial {
 public:
  inline static constexpr std::string_view kKey = "Level3_Tutorial";
  std::vector<engine::Handle<Enemy>> enemies;
  // The barrel's node: its position plus its up direction times the half height of its
  // first drawn mesh is what the circle marks.
  engine::Handle<engine::Node> barrel;

  std::string_view Key() const override { return kKey; }
  const TutorialWeaponButtons& WeaponButtons() const { return _weaponButtons; }

  void InitTutorial() override;
  void OnLevelLoaded() override;
  void OnWinEnter() override;
  void OnLoseEnter() override;
  static void Reflect(engine::reflect::TypeBuilder<Level3Tutorial>& t);

 private:
  TutorialWeaponButtons _weaponButtons;
};

}  // namespace Game::Tutorials
