#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/screen/screen.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/close_combat_weapon.h"
#include "game/weapons/controls/close_combat_weapon_controls.h"
#include "game/weapons/controls/rifle_controls.h"
#include "game/weapons/controls/sniper_controls.h"
#include "game/weapons/controls/throwable_weapon_controls.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace app {
namespace {

// A player waits for the curtain (it opens one second after the menu entry) before tapping.
constexpr float kMenuPause = 1.5f;
constexpr int kFinger = 9;
// Where a finger aims on an enemy, above the node at its feet: the chest first, then, when a
// touch found nothing or a shot missed, a little lower or higher on the body.
constexpr float kAimHeights[] = {1.1f, 0.9f, 1.3f, 0.7f, 1.45f};
constexpr int kAimHeightCount = sizeof(kAimHeights) / sizeof(kAimHeights[0]);
// Frames a tap-rifle touch may hold nothing before the finger tries elsewhere.
constexpr int kEmptyHoldFrames = 8;
// The sniper's drag per frame is this share of the reticle's distance to the enemy, in
// pixels: small enough never to swing past it at either zoom.
constexpr float kDragShare = 0.03f;
constexpr float kMaxDrag = 60.f;
// Close enough to lift the finger and fire, in pixels.
constexpr float kAimTolerance = 12.f;

// A throw that found nothing under the finger for this many frames is tried elsewhere.
constexpr int kEmptyThrowFrames = 12;
// Where the finger lands for the blade's stick (share of the screen, from the bottom left),
// and how far it drags at most, in pixels (the stick's full deflection).
constexpr float kStickX = 0.5f, kStickY = 0.2f;
constexpr float kStickReach = 160.f;
// Pixels of stick deflection per pixel between the blade's destination and its aim on the screen.
constexpr float kStickGain = 1.5f;
// Half the width of a slash, in viewport units either side of the chest.
constexpr float kSlashHalfWidth = 0.25f;

enum class Grip { None, Sniper, Rifle, Throw, Stick };

struct Bot {
  AutoplayOptions options;
  float menuSince = -1;
  bool fingerDown = false;
  Grip grip = Grip::None;
  engine::Vec2 finger{0};
  int heldFrames = 0;
  int tries = 0;  // picks the aim height
  engine::Handle<Game::Enemy> target;
};

// The living enemy of a begun battle nearest the camera: one walking up to strike is the
// first to deal with, as a player would.
Game::Enemy* FindTarget(engine::Engine& engine) {
  const engine::Camera* cam = engine::Camera::Main();
  Game::Enemy* best = nullptr;
  float bestDistance = 0;
  for (engine::Scene* scene : engine.Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      for (Game::EnemyGroup* group : root->GetComponentsInChildren<Game::EnemyGroup>(false))
        if (group->IsBattling())
          for (const auto& e : group->Elements()) {
            if (!e || !e->IsActive() || e->IsDead()) continue;
            const float d = cam ? glm::distance(cam->GetNode()->Position(), e->GetNode()->Position()) : 0;
            if (!best || d < bestDistance) best = e.Get(), bestDistance = d;
          }
  return best;
}

// Where the enemy's chest is on the screen, or false when it is behind the camera.
bool ChestOnScreen(const Game::Enemy& enemy, float height, engine::Vec2& out) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam || !enemy.GetNode()) return false;
  const engine::Vec3 p = cam->WorldToScreenPoint(enemy.GetNode()->Position() + engine::Vec3(0, height, 0));
  if (p.z <= 0) return false;
  out = engine::Vec2(p);
  return true;
}

template <class T>
T* ControlsOf(Game::Weapon* weapon) {
  if (!weapon) return nullptr;
  for (T* c : weapon->GetNode()->GetComponentsInChildren<T>(false))
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void Lift(engine::Input& input, Bot& bot) {
  if (!bot.fingerDown) return;
  input.InjectTouch(kFinger, engine::TouchPhase::Ended, bot.finger);
  bot.fingerDown = false;
  bot.grip = Grip::None;
}

void Press(engine::Input& input, Bot& bot, engine::Vec2 at, Grip grip) {
  input.InjectTouch(kFinger, engine::TouchPhase::Began, at);
  bot.fingerDown = true;
  bot.grip = grip;
  bot.finger = at;
  bot.heldFrames = 0;
}

// One frame of a fight: the finger does what the current weapon's controls want.
void Fight(engine::Engine& engine, Bot& bot) {
  auto& input = engine::GetInput(engine);
  auto* manager = Game::WeaponManager::Instance();
  Game::Weapon* weapon = manager && manager->currentWeapon ? manager->currentWeapon->WeaponValue() : nullptr;
  Game::Enemy* enemy = FindTarget(engine);
  if (bot.target.Get() != enemy && (bot.grip == Grip::Rifle || bot.grip == Grip::Throw)) Lift(input, bot);  // a new target: touch it anew
  bot.target = enemy;
  if (!enemy) {
    Lift(input, bot);
    return;
  }
  engine::Vec2 chest;
  const bool seen = ChestOnScreen(*enemy, kAimHeights[bot.tries % kAimHeightCount], chest);
  const engine::Vec2 screen = engine::GetScreen(engine).Size();

  if (auto* sniper = ControlsOf<Game::SniperControls>(weapon)) {
    auto* rifle = dynamic_cast<Game::RangedWeapon*>(weapon);
    if (!bot.fingerDown) {
      // Touch where nothing else is under the finger, once a shot is ready and the hands may fire.
      if (seen && sniper->CanBeControlled() && rifle && rifle->CanFire()) Press(input, bot, screen * 0.5f, Grip::Sniper);
      return;
    }
    ++bot.heldFrames;
    // The cross-hair where the eye sees it now, after the view turned this frame (the published
    // reticle was placed before the turn).
    engine::Vec2 reticle = sniper->reticleScreenPosition ? sniper->reticleScreenPosition->Value() : screen * 0.5f;
    if (const engine::Node* aim = sniper->sniperAim.Get())
      if (const engine::Camera* cam = engine::Camera::Main()) reticle = engine::Vec2(cam->WorldToScreenPoint(aim->Position()));
    const engine::Vec2 error = seen ? chest - reticle : engine::Vec2(0);
    // A touch the controls did not take (they were locked then) zooms nothing: lift and touch again.
    if (!sniper->IsSniping() && bot.heldFrames > 2) {
      Lift(input, bot);
      return;
    }
    const Game::FPVCamera* camera = Game::FPVCamera::Instance();
    const bool zoomed = !bot.options.waitForZoom || !camera || camera->FieldOfView() <= camera->snipingFov + 0.01f;
    if (seen && zoomed && bot.heldFrames > 2 && glm::length(error) <= kAimTolerance) {
      Lift(input, bot);  // the release fires
      ++bot.tries;       // the next shot a little elsewhere, in case this one missed
      return;
    }
    const engine::Vec2 drag = glm::clamp(error * kDragShare, engine::Vec2(-kMaxDrag), engine::Vec2(kMaxDrag));
    bot.finger = glm::clamp(bot.finger + drag, engine::Vec2(1), screen - engine::Vec2(1));
    input.InjectTouch(kFinger, engine::TouchPhase::Moved, bot.finger);
    return;
  }
  if (auto* tap = ControlsOf<Game::RifleControlsTap>(weapon)) {
    if (!seen) {
      Lift(input, bot);
      return;
    }
    if (!bot.fingerDown) {
      Press(input, bot, chest, Grip::Rifle);
      return;
    }
    // Nothing held under the finger for a while though the rifle could fire: touch elsewhere.
    if (++bot.heldFrames > kEmptyHoldFrames && !tap->_currentTarget && tap->CanBeControlled()) {
      Lift(input, bot);
      ++bot.tries;
      return;
    }
    bot.finger = chest;  // follow the enemy as it moves
    input.InjectTouch(kFinger, engine::TouchPhase::Moved, chest);
    return;
  }
  if (auto* throwing = ControlsOf<Game::ThrowableWeaponControls>(weapon)) {
    auto* thrower = throwing->weapon.Get();
    if (!seen || !thrower) {
      Lift(input, bot);
      return;
    }
    if (!bot.fingerDown) {
      // A tap per throw, once one is in the hand and the hands may throw.
      if (thrower->CanThrow() && throwing->CanBeControlled()) Press(input, bot, chest, Grip::Throw);
      return;
    }
    ++bot.heldFrames;
    if (!thrower->CurrentProjectile()) {  // it left the hand: lift, the next tap comes with the next one
      Lift(input, bot);
      return;
    }
    if (bot.heldFrames > kEmptyThrowFrames && !throwing->CurrentTarget()) {
      Lift(input, bot);
      ++bot.tries;
      return;
    }
    bot.finger = chest;
    input.InjectTouch(kFinger, engine::TouchPhase::Moved, chest);
    return;
  }
  if (auto* blade = ControlsOf<Game::CloseCombatWeaponControls>(weapon)) {
    const engine::Camera* cam = engine::Camera::Main();
    const Game::CloseCombatWeapon* sword = blade->weapon.Get();
    if (!seen || !cam || !sword || !blade->CanBeControlled()) {
      Lift(input, bot);
      return;
    }
    const engine::Vec2 centre{screen.x * kStickX, screen.y * kStickY};
    // The stick is only made under a finger that lands while the blade is out: one still
    // down from before (the tap that started the game) is lifted first.
    if (bot.fingerDown && bot.grip != Grip::Stick) {
      Lift(input, bot);
      return;
    }
    if (!bot.fingerDown) {
      Press(input, bot, centre, Grip::Stick);
      return;
    }
    // Slash across the chest, from one side of it to the other and back: the blade hurts as
    // it comes into a body, so one held still hurts once or never. Drag from the stick's
    // centre the way the blade's destination has to go on the screen to reach the side it
    // slashes to, within the blade's reach; the destination, not the blade that eases after
    // it, so the stick does not overshoot. Each new side also aims at a new height.
    const Game::ViewportRect& reach = blade->weaponViewportLimits;
    const engine::Vec3 chestInView = cam->ScreenToViewportPoint(engine::Vec3(chest, 0));
    const float side = bot.tries % 2 ? -kSlashHalfWidth : kSlashHalfWidth;
    const engine::Vec3 aim{std::clamp(chestInView.x + side, reach.xMin, reach.xMax), std::clamp(chestInView.y, reach.yMin, reach.yMax), 0};
    const engine::Vec3 dest = blade->ViewportPoint();
    if (std::abs(dest.x - aim.x) < 0.02f && std::abs(dest.y - aim.y) < 0.02f) ++bot.tries;  // there: back the other way
    const engine::Vec2 aimOnScreen = engine::Vec2(cam->ViewportToScreenPoint(aim));
    const engine::Vec2 destOnScreen = engine::Vec2(cam->ViewportToScreenPoint(engine::Vec3(dest.x, dest.y, 0)));
    engine::Vec2 drag = (aimOnScreen - destOnScreen) * kStickGain;
    if (glm::length(drag) > kStickReach) drag = drag / glm::length(drag) * kStickReach;
    bot.finger = centre + drag;
    input.InjectTouch(kFinger, engine::TouchPhase::Moved, bot.finger);
    return;
  }
  Lift(input, bot);  // nothing this bot can fire
}

// Equips the weapon the enemy is weak to (or the one asked for), when the level offers it;
// only between shots: a finger on the screen keeps its weapon.
void ChooseWeapon(engine::Engine& engine, const std::string& onlyWeapon, const Game::Enemy* enemy) {
  auto* manager = Game::WeaponManager::Instance();
  if (!manager || !manager->currentWeapon || !enemy) return;
  if (engine::GetInput(engine).TouchCount() > 0) return;
  const Game::DamageType* weakness = enemy->Weakness();
  Game::Weapon* current = manager->currentWeapon->WeaponValue();
  auto wanted = [&](const Game::Weapon* w) {
    const Game::WeaponType* type = w ? w->GetWeaponType() : nullptr;
    if (!onlyWeapon.empty()) return type && type->Name() == onlyWeapon;
    return weakness && type == weakness;
  };
  if (wanted(current)) return;
  for (Game::Weapon* w : manager->Weapons())
    if (wanted(w)) {
      manager->currentWeapon->SetWeapon(w);
      return;
    }
}

}  // namespace

void InstallAutoplay(engine::Engine& engine, AutoplayOptions options) {
  auto bot = std::make_shared<Bot>();
  bot->options = options;
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1000, [&engine, bot](float) {
    auto& input = engine::GetInput(engine);
    auto* manager = Game::GameManager::Instance();
    const auto state = manager ? manager->State() : Game::GameManager::GameState::Menu;
    if (manager && state == Game::GameManager::GameState::Game) {
      bot->menuSince = -1;
      Fight(engine, *bot);
      ChooseWeapon(engine, bot->options.onlyWeapon, bot->target.Get());  // for the enemy it fights
      return;
    }
    if (bot->fingerDown) {
      Lift(input, *bot);
      return;
    }
    const bool inMenu = manager && state == Game::GameManager::GameState::Menu;
    float now = engine.GetTime().time;
    if (!inMenu) {
      bot->menuSince = -1;
      return;
    }
    if (bot->menuSince < 0) bot->menuSince = now;
    if (now - bot->menuSince >= kMenuPause) {
      Press(input, *bot, engine::GetScreen(engine).Size() * 0.5f, Grip::None);
      bot->menuSince = now;  // tap again later if the first did not start the game
    }
  });
}

void InstallAutoWeaponChoice(engine::Engine& engine, std::string onlyWeapon) {
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1001, [&engine, onlyWeapon](float) {
    auto* manager = Game::GameManager::Instance();
    if (!manager || manager->State() != Game::GameManager::GameState::Game) return;
    ChooseWeapon(engine, onlyWeapon, FindTarget(engine));
  });
}

}  // namespace app
