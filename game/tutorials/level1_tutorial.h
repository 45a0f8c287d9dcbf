#pragma once
// Level 1 teaches touching an enemy to shoot it: the enemy stands still, invincible until
// the tutorial starts and harmless while it runs, and the overlay points at it with "Touch to kill".

#include "engine/reflect/fwd.h"
#include "game/tutorials/level_tutorial.h"

namespace Game {
class Enemy;
}

namespace Game::Tutorials {

class Level1Tutorial : public LevelTutorial {
 public:
  inline static constexpr std::string_view kKey = "Level1_Tutorial";
  engine::Handle<Enemy> enemy;

  std::string_view Key() const override { return kKey; }
  void InitTutorial() override;
  // While the lesson runs its enemy stays still: its battle's start would set it fighting.
  void Update() override;
  void OnLevelLoaded() override;
  void OnWinEnter() override;
  void OnLoseEnter() override;
  static void Reflect(engine::reflect::TypeBuilder<Level1Tutorial>& t);
};

}  // namespace Game::Tutorials
