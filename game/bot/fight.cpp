#include "game/bot/fight.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/screen/screen.h"
#include "game/bot/targeting.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/close_combat_weapon.h"
#include "game/weapons/controls/close_combat_weapon_controls.h"
#include "game/weapons/controls/rifle_controls.h"
#include "game/weapons/controls/sniper_controls.h"
#include "game/weapons/controls/throwable_weapon_controls.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace Game::Bot {
namespace {

// Frames a tap-rifle touch may hold nothing before the finger tries elsewhere.
constexpr int kEmptyHoldFrames = 8;
constexpr float kDragShare = 0.03f;
constexpr float kMaxDrag = 60.f;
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

template <class T>
T* ControlsOf(Game::Weapon* weapon) {
  if (!weapon) return nullptr;
  for (T* c : weapon->GetNode()->GetComponentsInChildren<T>(false))
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

// What a step sees of the frame: the enemy, where its chest is, the screen.
struct View {
  engine::Engine& engine;
  engine::Input& input;
  Game::Weapon* weapon;
  Game::Enemy& enemy;
  bool seen;
  engine::Vec2 chest;
  engine::Vec2 screen;
};

// Touch where nothing else is under the finger, drag the cross-hair onto the enemy, lift to fire.
void SniperStep(const View& v, Game::SniperControls& sniper, Finger& f, const FightOptions& options) {
  auto* rifle = dynamic_cast<Game::RangedWeapon*>(v.weapon);
  if (!f.down) {
    // Once a shot is ready and the hands may fire.
    if (v.seen && sniper.CanBeControlled() && rifle && rifle->CanFire())
      f.Press(v.input, v.screen * 0.5f, Grip::Sniper);
    return;
  }
  ++f.heldFrames;
  // The cross-hair where the eye sees it now, after the view turned this frame (the published
  // reticle was placed before the turn).
  engine::Vec2 reticle = sniper.reticleScreenPosition ? sniper.reticleScreenPosition->Value() : v.screen * 0.5f;
  if (const engine::Node* aim = sniper.sniperAim.Get())
    if (const engine::Camera* cam = engine::Camera::Main())
      reticle = engine::Vec2(cam->WorldToScreenPoint(aim->Position()));
  const engine::Vec2 error = v.seen ? v.chest - reticle : engine::Vec2(0);
  // A touch the controls did not take (they were locked then) zooms nothing: lift and touch again.
  if (!sniper.IsSniping() && f.heldFrames > 2) {
    f.Lift(v.input);
    return;
  }
  const Game::FPVCamera* camera = Game::FPVCamera::Instance();
  const bool zoomed = !options.waitForZoom || !camera || camera->FieldOfView() <= camera->snipingFov + 0.01f;
  if (v.seen && zoomed && f.heldFrames > 2 && glm::length(error) <= kAimTolerance) {
    f.Lift(v.input);  // the release fires
    ++f.tries;        // the next shot a little elsewhere, in case this one missed
    return;
  }
  f.MoveTo(v.input, glm::clamp(f.at + SniperDrag(error), engine::Vec2(1), v.screen - engine::Vec2(1)));
}

// Hold the finger on the enemy and follow it as it moves.
void TapRifleStep(const View& v, Game::RifleControlsTap& tap, Finger& f) {
  if (!v.seen) {
    f.Lift(v.input);
    return;
  }
  if (!f.down) {
    f.Press(v.input, v.chest, Grip::Rifle);
    return;
  }
  // Nothing held under the finger for a while though the rifle could fire: touch elsewhere.
  if (++f.heldFrames > kEmptyHoldFrames && !tap.CurrentTarget() && tap.CanBeControlled()) {
    f.Lift(v.input);
    ++f.tries;
    return;
  }
  f.MoveTo(v.input, v.chest);
}

// A tap per throw, on the enemy, once one is in the hand.
void ThrowStep(const View& v, Game::ThrowableWeaponControls& throwing, Finger& f) {
  auto* thrower = throwing.weapon.Get();
  if (!v.seen || !thrower) {
    f.Lift(v.input);
    return;
  }
  if (!f.down) {
    if (thrower->CanThrow() && throwing.CanBeControlled()) f.Press(v.input, v.chest, Grip::Throw);
    return;
  }
  ++f.heldFrames;
  if (!thrower->CurrentProjectile()) {  // it left the hand: lift, the next tap comes with the next one
    f.Lift(v.input);
    return;
  }
  if (f.heldFrames > kEmptyThrowFrames && !throwing.CurrentTarget()) {
    f.Lift(v.input);
    ++f.tries;
    return;
  }
  f.MoveTo(v.input, v.chest);
}

// Slash across the chest with the floating stick, from one side of it to the other and back.
void BladeStep(const View& v, Game::CloseCombatWeaponControls& blade, Finger& f) {
  const engine::Camera* cam = engine::Camera::Main();
  const Game::CloseCombatWeapon* sword = blade.weapon.Get();
  if (!v.seen || !cam || !sword || !blade.CanBeControlled()) {
    f.Lift(v.input);
    return;
  }
  const engine::Vec2 centre{v.screen.x * kStickX, v.screen.y * kStickY};
  // The stick is only made under a finger that lands while the blade is out: one still
  // down from before (the tap that started the game) is lifted first.
  if (f.down && f.grip != Grip::Stick) {
    f.Lift(v.input);
    return;
  }
  if (!f.down) {
    f.Press(v.input, centre, Grip::Stick);
    return;
  }
  // The blade hurts as it comes into a body, so one held still hurts once or never. Steer the
  // blade's destination, not the blade that eases after it, so the stick does not overshoot.
  // Each new side also aims at a new height.
  const Game::ViewportRect& reach = blade.weaponViewportLimits;
  const engine::Vec3 chestInView = cam->ScreenToViewportPoint(engine::Vec3(v.chest, 0));
  const float side = f.tries % 2 ? -kSlashHalfWidth : kSlashHalfWidth;
  const engine::Vec3 aim{std::clamp(chestInView.x + side, reach.xMin, reach.xMax),
                         std::clamp(chestInView.y, reach.yMin, reach.yMax), 0};
  const engine::Vec3 dest = blade.ViewportPoint();
  if (std::abs(dest.x - aim.x) < 0.02f && std::abs(dest.y - aim.y) < 0.02f) ++f.tries;  // there: back the other way
  const engine::Vec2 aimOnScreen = engine::Vec2(cam->ViewportToScreenPoint(aim));
  const engine::Vec2 destOnScreen = engine::Vec2(cam->ViewportToScreenPoint(engine::Vec3(dest.x, dest.y, 0)));
  f.MoveTo(v.input, centre + StickDeflection(aimOnScreen, destOnScreen));
}

}  // namespace

engine::Vec2 SniperDrag(engine::Vec2 error) {
  return glm::clamp(error * kDragShare, engine::Vec2(-kMaxDrag), engine::Vec2(kMaxDrag));
}

engine::Vec2 StickDeflection(engine::Vec2 aimOnScreen, engine::Vec2 destinationOnScreen) {
  engine::Vec2 drag = (aimOnScreen - destinationOnScreen) * kStickGain;
  const float length = glm::length(drag);
  if (length > kStickReach) drag = drag / length * kStickReach;
  return drag;
}

void Fight(engine::Engine& engine, Finger& f, const FightOptions& options) {
  auto& input = engine::GetInput(engine);
  auto* manager = Game::WeaponManager::Instance();
  Game::Weapon* weapon = manager && manager->currentWeapon ? manager->currentWeapon->WeaponValue() : nullptr;
  Game::Enemy* enemy = FindTarget(engine);
  const float now = engine.GetTime().time;
  if (f.target.Get() != enemy) {
    if (f.grip == Grip::Rifle || f.grip == Grip::Throw) f.Lift(input);  // a new target: touch it anew
    f.readyAt = now + options.skill.reactionSeconds;
  }
  f.target = enemy;
  // No enemy, or one a tutorial holds invincible: hands off, so the weapon can change
  // to the one the lesson asks for.
  if (!enemy || enemy->IsInvincible()) {
    f.Lift(input);
    return;
  }
  if (!f.down && now < f.readyAt) return;  // not yet seen it for what it is
  if (f.offsetForTry != f.tries) {
    f.aimOffset = options.dice ? options.dice->InDisc(options.skill.aimErrorPixels) : engine::Vec2(0);
    f.offsetForTry = f.tries;
  }
  engine::Vec2 chest;
  const bool seen = PointOnScreen(*enemy, kAimHeights[f.tries % kAimHeightCount], chest);
  chest += f.aimOffset;
  const View view{engine, input, weapon, *enemy, seen, chest, engine::GetScreen(engine).Size()};

  if (auto* sniper = ControlsOf<Game::SniperControls>(weapon)) return SniperStep(view, *sniper, f, options);
  if (auto* tap = ControlsOf<Game::RifleControlsTap>(weapon)) return TapRifleStep(view, *tap, f);
  if (auto* throwing = ControlsOf<Game::ThrowableWeaponControls>(weapon)) return ThrowStep(view, *throwing, f);
  if (auto* blade = ControlsOf<Game::CloseCombatWeaponControls>(weapon)) return BladeStep(view, *blade, f);
  f.Lift(input);  // nothing this bot can fire
}

}  // namespace Game::Bot
