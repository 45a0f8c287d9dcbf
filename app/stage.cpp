#include "app/stage.h"

#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "game/bot/autoplay.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "game/enemies/enemy.h"
#include "game/enemies/obstacle.h"
#include "game/hud/ui_damage_indicator.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "engine/render/camera.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "game/monetisation/ads_manager.h"
#include "game/tutorials/ui_tutorial.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"

namespace app {

namespace {

enum class Stage {
  Menu,
  Battle,
  Win,
  Lose,
  Sniper,
  Grenade,
  Ragdoll,
  Hint,
  Badges,
  Obstacle,
  Barrel,
  Tutorial,
  Advert,
  FreeRoam
};

struct NamedStage {
  const char* name;
  Stage stage;
};
constexpr NamedStage kStages[] = {
    {"menu", Stage::Menu},         {"battle", Stage::Battle},    {"sniper", Stage::Sniper},
    {"win", Stage::Win},           {"lose", Stage::Lose},        {"grenade", Stage::Grenade},
    {"ragdoll", Stage::Ragdoll},   {"hint", Stage::Hint},        {"badges", Stage::Badges},
    {"obstacle", Stage::Obstacle}, {"barrel", Stage::Barrel},    {"tutorial", Stage::Tutorial},
    {"advert", Stage::Advert},     {"freeroam", Stage::FreeRoam}};

struct StageRun {
  Stage stage = Stage::Menu;
  float since = -1;  // when the moment being waited for began
  float lastShot = -1;
  bool acted = false;  // the grenade thrown, the shot fired
  engine::Handle<Game::Enemy> target;
  engine::Handle<Game::Projectile> grenade;
  int hits = 0;
  bool tapped = false;      // the reload to Level 3 asked
  bool fingerDown = false;  // tap to play: lifted the next frame
};

// A finger in the middle of the screen (tap to play), down or up, for the stages that play
// without the bot.
void TapToPlay(engine::Engine& engine, bool down) {
  const engine::Vec2 middle = engine::GetScreen(engine).Size() * 0.5f;
  engine::GetInput(engine).InjectTouch(7, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, middle);
}

// The level's obstacle of that name, alive.
Game::Obstacle* ObstacleNamed(Game::Level* level, const std::string& name) {
  for (Game::Obstacle* o : level->GetNode()->GetComponentsInChildren<Game::Obstacle>())
    if (o->GetNode()->Name() == name && !o->IsDead()) return o;
  return nullptr;
}

// The living enemy of a battle under way nearest the middle of the view.
Game::Enemy* FirstBattling(engine::Engine& engine, Game::Level* level) {
  engine::Camera* cam = engine::Camera::Main(engine);
  Game::Enemy* best = nullptr;
  float bestDot = -2;
  for (const auto& handle : level->Enemies) {
    Game::Enemy* e = handle.Get();
    if (!e || e->IsDead() || !e->IsActive()) continue;
    float dot = 0;
    if (cam) {
      engine::Vec3 d = e->GetNode()->Position() - cam->GetNode()->Position();
      float len = glm::length(d);
      dot = len > 0 ? glm::dot(d / len, cam->GetNode()->Forward()) : 0;
    }
    if (dot > bestDot) {
      bestDot = dot;
      best = e;
    }
  }
  return best;
}

// Whether a battle of the level is under way.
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

// Up to `shots` shots of the weapon straight down onto the enemy, through its own ray override.
void FireDownOn(Game::RangedWeapon& weapon, Game::Enemy& e, int shots) {
  weapon.AimRaysAlong(engine::Ray{e.GetNode()->Position() + engine::Vec3(0, 4, 0), {0, -1, 0}});
  for (int i = 0; i < shots && !e.IsDead(); ++i) weapon.Fire();
  weapon.OverrideFireRays = false;
}

}  // namespace

const std::vector<std::string>& StageNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const NamedStage& s : kStages) n.emplace_back(s.name);
    return n;
  }();
  return names;
}

bool InstallStage(engine::Engine& engine, const std::string& name) {
  const NamedStage* found = nullptr;
  for (const NamedStage& s : kStages)
    if (name == s.name) found = &s;
  if (!found) return false;
  const Stage stage = found->stage;
  if (stage == Stage::Sniper) {
    Game::Bot::AutoplayOptions options;
    options.waitForZoom = true;
    Game::Bot::InstallAutoplay(engine, options);
  } else if (stage == Stage::Grenade) {
    // The player's own grenade, thrown by the bot's tap on the nearest enemy.
    Game::Bot::AutoplayOptions options;
    options.onlyWeapon = "Grenade";
    Game::Bot::InstallAutoplay(engine, options);
  } else if (stage != Stage::Menu && stage != Stage::Hint && stage != Stage::Badges && stage != Stage::Obstacle &&
             stage != Stage::Barrel && stage != Stage::Tutorial && stage != Stage::Advert && stage != Stage::FreeRoam) {
    Game::Bot::InstallAutoplay(engine);
  }
  auto run = std::make_shared<StageRun>();
  run->stage = stage;
  // The stages played by hand act before the frame is drawn, as a finger's shot would (the
  // camera's screen conversions hold for the frame being drawn).
  const bool early =
      stage == Stage::Hint || stage == Stage::Badges || stage == Stage::Obstacle || stage == Stage::Barrel;
  engine.AddPhaseHook(early ? engine::Phase::Input : engine::Phase::FrameEnd, 2000, [&engine, run](float) {
    const float now = engine.GetTime().time;
    auto& input = engine::GetInput(engine);
    const engine::Vec2 screen = engine::GetScreen(engine).Size();
    if (run->stage == Stage::FreeRoam) {
      // A finger low on the screen pushes the stick up and to the right, and holds it there.
      const engine::Vec2 base(screen.x * 0.5f, screen.y * 0.2f);
      if (!run->acted && now > 0.3f) {
        input.InjectTouch(7, engine::TouchPhase::Began, base);
        run->acted = true;
      } else if (run->acted) {
        input.InjectTouch(7, engine::TouchPhase::Moved, base + engine::Vec2(screen.x * 0.08f, screen.y * 0.06f));
        if (now > 1.9f) engine.RequestQuit();
      }
      return;
    }
    Game::GameManager* gm = Game::GameManager::Instance();
    Game::Level* level = Game::Level::Current();
    if (!gm || !level) return;
    using GS = Game::GameManager::GameState;
    if ((run->stage == Stage::Tutorial || run->stage == Stage::Advert) && gm->State() == GS::Menu) {
      // Tap to play, as a person would, once the curtain has opened.
      if (run->lastShot < 0) run->lastShot = now;
      if (run->fingerDown) {
        input.InjectTouch(7, engine::TouchPhase::Ended, screen * 0.5f);
        run->fingerDown = false;
      } else if (now - run->lastShot >= 1.8f) {
        input.InjectTouch(7, engine::TouchPhase::Began, screen * 0.5f);
        run->fingerDown = true;
        run->lastShot = now;
      }
      return;
    }
    using S = Game::GameManager::GameState;
    auto holdFor = [&](bool condition, float seconds) {
      if (!condition) {
        run->since = -1;
        return false;
      }
      if (run->since < 0) run->since = now;
      return now - run->since >= seconds;
    };
    // The obstacles stand in Level 3: a reload from the menu goes there first.
    const bool inLevel3 = level->GetNode()->Name() == "Level3";
    if ((run->stage == Stage::Obstacle || run->stage == Stage::Barrel) && !inLevel3) {
      if (gm->State() == S::Menu && !run->tapped && holdFor(true, 0.2f)) {
        run->tapped = true;
        run->since = -1;
        gm->SetLevelCounter(2);
      }
      return;
    }
    const bool byHand = run->stage == Stage::Hint || run->stage == Stage::Badges || run->stage == Stage::Obstacle ||
                        run->stage == Stage::Barrel;
    if (byHand && run->fingerDown) {
      TapToPlay(engine, false);
      run->fingerDown = false;
    }
    if (byHand && gm->State() == S::Menu) {
      if (holdFor(true, 1.6f)) {
        run->since = -1;
        TapToPlay(engine, true);
        run->fingerDown = true;
      }
      return;
    }
    switch (run->stage) {
      case Stage::Hint: {
        // Two resisted hits on the first enemy in battle that resists the sniper: its
        // weakness's button rings.
        if (run->hits >= 2) {
          if (holdFor(true, 0.3f)) engine.RequestQuit();
          break;
        }
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        if (!weapon || gm->State() != S::Game || !AnyBattling(level) || now - run->lastShot < 1.3f) break;
        // The first enemy in battle that resists the current weapon.
        Game::Enemy* e = nullptr;
        for (const auto& handle : level->Enemies)
          if (Game::Enemy* c = handle.Get();
              !e && c && !c->IsDead() && c->IsActive() && c->Weakness() && c->Weakness() != weapon->GetWeaponType())
            e = c;
        if (!e) break;
        FireDownOn(*weapon, *e, 1);
        run->lastShot = now;
        ++run->hits;
        break;
      }
      case Stage::Badges: {
        // One enemy down (the bar a share along), the others with their badges.
        if (run->acted) {
          if (holdFor(true, 0.7f)) engine.RequestQuit();
          break;
        }
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        if (!weapon || gm->State() != S::Game || !AnyBattling(level) || !holdFor(true, 1.0f)) break;
        run->since = -1;
        for (const auto& handle : level->Enemies)
          if (Game::Enemy* e = handle.Get();
              e && !e->IsDead() && e->IsActive() && e->Weakness() == weapon->GetWeaponType()) {
            FireDownOn(*weapon, *e, 1);
            run->acted = true;
            break;
          }
        break;
      }
      case Stage::Obstacle:
      case Stage::Barrel: {
        // The crate broken, or the barrel blown up, caught while the pieces fly.
        if (run->acted) {
          if (holdFor(true, run->stage == Stage::Barrel ? 0.12f : 0.25f)) engine.RequestQuit();
          break;
        }
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        Game::Obstacle* o = ObstacleNamed(level, run->stage == Stage::Barrel ? "Barrel" : "Crate");
        if (!weapon || !o || gm->State() != S::Game || !AnyBattling(level) || !holdFor(true, 0.6f)) break;
        run->since = -1;
        weapon->AimRaysAlong(engine::Ray{o->GetNode()->Position() + engine::Vec3(0, 4, 0), {0, -1, 0}});
        for (int i = 0; i < 3 && !o->IsDead(); ++i) weapon->Fire();
        weapon->OverrideFireRays = false;
        run->acted = true;
        break;
      }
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
      case Stage::Tutorial: {
        // The player faces the battle with the lesson on; Level 2's first step is caught
        // before its button step comes, 2 s in.
        Game::Tutorials::UITutorial* overlay = Game::Tutorials::UITutorial::Instance();
        const bool shown = gm->State() == S::Game && overlay && overlay->IsMessageShown();
        const bool firstOfTwo = shown && overlay->MessageText().rfind("This enemy", 0) == 0;
        if (holdFor(shown, firstOfTwo ? 1.9f : 2.6f)) engine.RequestQuit();
        break;
      }
      case Stage::Advert: {
        // A rewarded video asked of the ads manager a second into play; caught a second in,
        // by real time, since the game stands still under it.
        const float real = engine.GetTime().unscaledTime;
        if (!run->acted) {
          if (!holdFor(gm->State() == S::Game, 1.f)) break;
          Game::AdsManager* ads = Game::AdsManager::Instance();
          if (!ads || !ads->TryShowRewardVideo("stage_advert", "stage_advert"))
            engine::log::Error("--stage advert: no advert was shown (run with --debug-ads)");
          run->acted = true;
          run->lastShot = real;
        } else if (real - run->lastShot >= 1.f) {
          engine.RequestQuit();
        }
        break;
      }
      case Stage::FreeRoam: break;
      case Stage::Lose:
        if (gm->State() == S::Game && AnyBattling(level)) gm->Lose();
        if (holdFor(gm->State() == S::Lose, 0.6f)) engine.RequestQuit();
        break;
      case Stage::Ragdoll: {
        // A sniper kill: the body thrown backwards, caught mid-flight.
        if (run->acted) {
          if (holdFor(true, 0.3f)) engine.RequestQuit();
          break;
        }
        Game::Enemy* e = gm->State() == S::Game && AnyBattling(level) ? FirstBattling(engine, level) : nullptr;
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        if (!e || !weapon || !holdFor(true, 1.4f)) break;
        run->since = -1;
        FireDownOn(*weapon, *e, 5);
        run->acted = true;
        break;
      }
      case Stage::Grenade: {
        // The player's first grenade, caught as its blast flares where it landed.
        if (run->acted) {
          Game::Projectile* g = run->grenade.Get();
          if (holdFor(!g || !g->Initialized(), 0.12f)) engine.RequestQuit();
          break;
        }
        Game::WeaponManager* m = Game::WeaponManager::Instance();
        auto* w =
            m && m->currentWeapon ? dynamic_cast<Game::ThrowableWeapon*>(m->currentWeapon->WeaponValue()) : nullptr;
        if (!w || gm->State() != S::Game) break;
        // Held until the throw's release moment; the one that left the hand is the one to watch.
        if (Game::Projectile* held = w->CurrentProjectile()) {
          run->grenade = held;
          break;
        }
        if (Game::Projectile* g = run->grenade.Get(); g && g->Initialized()) run->acted = true;
        break;
      }
      case Stage::Win: {
        if (gm->State() == S::Win) {
          // Mid-way through the coins' flight into the wallet.
          if (holdFor(true, 1.15f)) engine.RequestQuit();
          break;
        }
        if (gm->State() != S::Game || !AnyBattling(level) || now - run->lastShot < 0.3f) break;
        Game::RangedWeapon* weapon = CurrentRangedWeapon();
        if (!weapon) break;
        for (const auto& handle : level->Enemies) {
          Game::Enemy* e = handle.Get();
          if (!e || e->IsDead() || !e->IsActive()) continue;
          FireDownOn(*weapon, *e, 1);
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
