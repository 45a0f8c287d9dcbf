/*
 * Moves a destination point with the joystick and lets the blade chase it. OnEnable puts the
 * destination and the blade at the start position and resets the swing; each Update then shifts
 * the destination, feeds the animator, forces the destination back into the allowed part of the
 * view and finally moves the blade. The destination is kept as a world position, while its limits
 * and depth apply in viewport space, so it is converted there and back each time. Both need a
 * camera, which is looked up again while there is none.
 */
#include "game/weapons/controls/close_combat_weapon_controls.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/smooth_damp.h"
#include "game/kit/virtual_joystick.h"
#include "game/weapons/close_combat_weapon.h"

namespace Game {

// Retries the lookup on each call while the handle is empty, so a camera that appears later is
// picked up; the flag keeps the warning to one per component.
engine::Camera* CloseCombatWeaponControls::Cam() {
  if (!_cam) _cam = engine::Camera::Main(GetEngine());
  if (!_cam && !_warnedNoCamera) {
    engine::log::Warn("CloseCombatWeaponControls on '{}': no main camera; the blade stays where it is",
                      GetNode()->Name());
    _warnedNoCamera = true;
  }
  return _cam.Get();
}

namespace {
// Shared by all instances. It is handed the component's own distance and returns the one to use;
// while it is null the component's own value counts.
CloseCombatWeaponControls::DistanceSource g_weaponDistanceSource = nullptr;  // set once at registration
}  // namespace

void CloseCombatWeaponControls::SetWeaponDistanceSource(DistanceSource source) { g_weaponDistanceSource = source; }
float CloseCombatWeaponControls::WeaponDistance() const {
  return g_weaponDistanceSource ? g_weaponDistanceSource(closeCombatWeaponDistance) : closeCombatWeaponDistance;
}

void CloseCombatWeaponControls::Awake() { _cam = engine::Camera::Main(GetEngine()); }

void CloseCombatWeaponControls::OnEnable() {
  if (useJoystick) useJoystick->SetValue(true);
  _viewportPoint = {weaponStartViewportPosition.x, weaponStartViewportPosition.y, WeaponDistance()};
  if (engine::Camera* cam = Cam()) {
    // The blade is set down together with its destination, so it does not sweep across the view,
    // touching things, from wherever it was last left.
    engine::Vec3 world = cam->ViewportToWorldPoint(_viewportPoint);
    if (engine::Node* d = weaponDest.Get()) d->SetPosition(world);
    if (CloseCombatWeapon* w = weapon.Get()) w->GetNode()->SetPosition(world);
  }
  _swingTarget = engine::Vec2(0);
  _swing = engine::Vec2(0);
  // Drops the speed left from an earlier chase, which would otherwise carry into the first move.
  _moveVel = engine::Vec3(0);
  if (engine::Animator* a = animator.Get()) {
    a->SetFloat("Horizontal", 0);
    a->SetFloat("Vertical", 0);
  }
}

void CloseCombatWeaponControls::OnDisable() {
  if (useJoystick) useJoystick->SetValue(false);
}

void CloseCombatWeaponControls::Update() {
  float dt = GetEngine().GetTime().deltaTime;
  if (dt <= 0) return;
  engine::Node* dest = weaponDest.Get();
  engine::Camera* cam = Cam();
  if (!dest || !cam) return;
  // Only this block depends on the stick. When it is let go the destination stays and the swing
  // target keeps its last value, while the steps below go on running.
  if (CanBeControlled() && joystickData && joystickData->IsActive()) {
    engine::Vec2 j = joystickData->Joystick();
    engine::Node* player = playerTransform ? playerTransform->Value().Get() : nullptr;
    engine::Vec3 right = player ? player->Right() : engine::kRight;
    engine::Vec3 up = player ? player->Up() : engine::kUp;
    // The stick moves along the player's own right and up axes, or the world's without a player.
    // Full right at speed 2 with a 0.02 s frame shifts the destination by 0.04.
    dest->SetPosition(dest->Position() + (right * j.x + up * j.y) * (weaponMoveSpeed * dt));
    _swingTarget = j;
  }
  if (engine::Animator* a = animator.Get()) {
    _swing.x = Kit::SmoothDamp(_swing.x, _swingTarget.x, _swingXVel, dt, weaponSwingDamp, dt);
    _swing.y = Kit::SmoothDamp(_swing.y, _swingTarget.y, _swingYVel, dt, weaponSwingDamp, dt);
    a->SetFloat("Horizontal", _swing.x);
    a->SetFloat("Vertical", _swing.y);
  }
  // Done even with the stick at rest, so a turning or moving camera cannot leave the destination
  // outside the view. With the default limits an x of 0.95 becomes 0.8, and the depth is replaced
  // whatever it was. std::clamp requires each minimum to be no greater than its maximum.
  engine::Vec3 vp = cam->WorldToViewportPoint(dest->Position());
  vp.z = WeaponDistance();
  vp.x = std::clamp(vp.x, weaponViewportLimits.xMin, weaponViewportLimits.xMax);
  vp.y = std::clamp(vp.y, weaponViewportLimits.yMin, weaponViewportLimits.yMax);
  _viewportPoint = vp;
  dest->SetPosition(cam->ViewportToWorldPoint(vp));
  if (CloseCombatWeapon* w = weapon.Get()) {
    engine::Node* n = w->GetNode();
    // Comes last so that the blade chases the limited destination, not the raw one.
    n->SetPosition(Kit::SmoothDamp(n->Position(), dest->Position(), _moveVel, dt, weaponMoveDamp, dt));
  }
}

void ViewportRect::Reflect(engine::reflect::TypeBuilder<ViewportRect>& t) {
  t.Field<&ViewportRect::xMin>("xMin")
      .Range(0, 1)
      .Field<&ViewportRect::yMin>("yMin")
      .Range(0, 1)
      .Field<&ViewportRect::xMax>("xMax")
      .Range(0, 1)
      .Field<&ViewportRect::yMax>("yMax")
      .Range(0, 1);
}

void CloseCombatWeaponControls::Reflect(engine::reflect::TypeBuilder<CloseCombatWeaponControls>& t) {
  using C = CloseCombatWeaponControls;
  t.Base<engine::Component>()
      .Field<&C::weaponDest>("weaponDest")
      .Field<&C::playerTransform>("playerTransform")
      .Reads()
      .Field<&C::joystickData>("joystickData")
      .Reads()
      .Field<&C::useJoystick>("useJoystick")
      .Writes()
      .Field<&C::weapon>("weapon")
      .Field<&C::animator>("animator")
      .Field<&C::weaponMoveSpeed>("weaponMoveSpeed")
      .Range(0, 10000)
      .Field<&C::weaponMoveDamp>("weaponMoveDamp")
      .Range(0, 10000)
      .Field<&C::weaponSwingDamp>("weaponSwingDamp")
      .Range(0, 10000)
      .Field<&C::weaponStartViewportPosition>("weaponStartViewportPosition")
      .Field<&C::weaponViewportLimits>("weaponViewportLimits")
      .Field<&C::closeCombatWeaponDistance>("closeCombatWeaponDistance")
      .Range(0, 100)
      .Method<&C::OnScreenDrag>("OnScreenDrag");
}

void RegisterCloseCombatControlsTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<ViewportRect>(r, "ViewportRect");
  engine::reflect::Add<CloseCombatWeaponControls>(r, "CloseCombatWeaponControls");
}

}  // namespace Game
