#include "app/autoplay.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace app {
namespace {

// A player waits for the curtain (it opens one second after the menu entry) before tapping.
constexpr float kMenuPause = 1.5f;
constexpr int kFinger = 9;
// How often the bot looks for an enemy to shoot while a level runs.
constexpr float kAimPause = 0.25f;

struct Bot {
  float menuSince = -1;
  bool fingerDown = false;
};

// The first living enemy of a begun battle in the loaded scenes.
Game::Enemy* FindTarget(engine::Engine& engine) {
  for (engine::Scene* scene : engine.Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      for (Game::EnemyGroup* group : root->GetComponentsInChildren<Game::EnemyGroup>(false))
        if (group->IsBattling())
          for (const auto& e : group->Elements())
            if (e && e->IsActive() && !e->IsDead()) return e.Get();
  return nullptr;
}

// Until the touch controls aim the weapons, the bot shoots the current ranged weapon
// straight down onto a standing enemy, through the weapon's own ray override.
void ShootAnEnemy(engine::Engine& engine) {
  auto* manager = Game::WeaponManager::Instance();
  if (!manager || !manager->currentWeapon) return;
  auto* weapon = dynamic_cast<Game::RangedWeapon*>(manager->currentWeapon->WeaponValue());
  if (!weapon || !weapon->CanFire()) return;
  Game::Enemy* target = FindTarget(engine);
  if (!target) return;
  weapon->OverrideFireRays = true;
  weapon->FireRays.assign(weapon->BulletSpawns().size(),
                          engine::Ray{target->GetNode()->Position() + engine::Vec3(0, 4, 0), {0, -1, 0}});
  weapon->Fire();
}

}  // namespace

void InstallAutoplay(engine::Engine& engine) {
  InstallAutoShooter(engine);
  auto bot = std::make_shared<Bot>();
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1000, [&engine, bot](float) {
    auto& input = engine::GetInput(engine);
    engine::Vec2 middle = engine::GetScreen(engine).Size() * 0.5f;
    if (bot->fingerDown) {
      input.InjectTouch(kFinger, engine::TouchPhase::Ended, middle);
      bot->fingerDown = false;
      return;
    }
    auto* manager = Game::GameManager::Instance();
    bool inMenu = manager && manager->State() == Game::GameManager::GameState::Menu;
    float now = engine.GetTime().time;
    if (!inMenu) {
      bot->menuSince = -1;
      return;
    }
    if (bot->menuSince < 0) bot->menuSince = now;
    if (now - bot->menuSince >= kMenuPause) {
      input.InjectTouch(kFinger, engine::TouchPhase::Began, middle);
      bot->fingerDown = true;
      bot->menuSince = now;  // tap again later if the first did not start the game
    }
  });
}

void InstallAutoShooter(engine::Engine& engine) {
  auto aimedAt = std::make_shared<float>(-1.f);
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1001, [&engine, aimedAt](float) {
    auto* manager = Game::GameManager::Instance();
    if (!manager || manager->State() != Game::GameManager::GameState::Game) return;
    const float now = engine.GetTime().time;
    if (now - *aimedAt < kAimPause) return;
    *aimedAt = now;
    ShootAnEnemy(engine);
  });
}

}  // namespace app
