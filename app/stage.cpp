#include "app/stage.h"

#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_manager.h"

namespace app {

namespace {

enum class Stage { Menu, Battle, Win, Lose, Sniper };

struct StageRun {
  Stage stage;
  float since = -1;        // when the moment being waited for began
  float lastShot = -1;
};

// The level's enemies in battle right now, living ones first.
bool AnyBattling(Game::Level* level) {
  for (Game::EnemyGroup* g : level->GetNode()->GetComponentsInChildren<Game::EnemyGroup>())
    if (g->IsBattling()) return true;
  return false;
}

Game::RangedWeapon* CurrentRangedWeapon() {
  Game::WeaponManager* m = Game::WeaponManager::Instance();
  if (!m) return nullptr;
  for (Game::Weapon* w : m->Weapons())
    if (w->GetNode()->ActiveInHierarchy())
      if (auto* r = dynamic_cast<Game::RangedWeapon*>(w)) return r;
  return nullptr;
}

}  // namespace

bool InstallStage(engine::Engine& engine, const std::string& name) {
  Stage stage;
  if (name == "menu") stage = Stage::Menu;
  else if (name == "battle") stage = Stage::Battle;
  else if (name == "win") stage = Stage::Win;
  else if (name == "lose") stage = Stage::Lose;
  else if (name == "sniper") stage = Stage::Sniper;
  else return false;
  if (stage == Stage::Sniper) {
    AutoplayOptions options;
    options.waitForZoom = true;
    InstallAutoplay(engine, options);
  } else if (stage != Stage::Menu) {
    InstallAutoplay(engine);
  }
  auto run = std::make_shared<StageRun>(StageRun{stage});
  engine.AddPhaseHook(engine::Phase::FrameEnd, 2000, [&engine, run](float) {
    const float now = engine.GetTime().time;
    Game::GameManager* gm = Game::GameManager::Instance();
    Game::Level* level = Game::Level::Current();
    if (!gm || !level) return;
    using S = Game::GameManager::GameState;
    auto holdFor = [&](bool condition, float seconds) {
      if (!condition) {
        run->since = -1;
        return false;
      }
      if (run->since < 0) run->since = now;
      return now - run->since >= seconds;
    };
    switch (run->stage) {
      case Stage::Menu:
        // The curtain opens a second after the menu entry.
        if (holdFor(gm->State() == S::Menu, 1.8f)) engine.RequestQuit();
        break;
      case Stage::Battle:
        if (holdFor(gm->State() == S::Game && AnyBattling(level), 0.8f)) engine.RequestQuit();
        break;
      case Stage::Sniper: {
        // The bot's finger is down with the zoom all the way in, just before it lifts to fire.
        const Game::FPVCamera* camera = Game::FPVCamera::Instance();
        const bool zoomed = camera && camera->FieldOfView() <= camera->snipingFov + 0.01f;
        if (gm->State() == S::Game && AnyBattling(level) && zoomed) engine.RequestQuit();
        break;
      }
      case Stage::Lose:
        if (gm->State() == S::Game && AnyBattling(level)) gm->Lose();
        if (holdFor(gm->State() == S::Lose, 0.6f)) engine.RequestQuit();
        break;
      case Stage::Win: {
        if (gm->State() == S::Win) {
          // Mid-way through the coins' flight into the wallet.
          if (holdFor(true, 1.15f)) engine.RequestQuit();
          break;
        }
        if (gm->State() != S::Game || !AnyBattling(level) || now - run->lastShot < 0.3f) break;
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        if (!weapon) break;
        for (Game::Enemy* e : level->GetNode()->GetComponentsInChildren<Game::Enemy>()) {
          if (e->IsDead() || !e->IsActive()) continue;
          weapon->OverrideFireRays = true;
          weapon->FireRays.assign(weapon->BulletSpawns().size(),
                                  engine::Ray{e->GetNode()->Position() + engine::Vec3(0, 4, 0), {0, -1, 0}});
          weapon->Fire();
          weapon->OverrideFireRays = false;
          run->lastShot = now;
          break;
        }
        break;
      }
    }
  });
  return true;
}

}  // namespace app
