/*
 * Aims and fires a rifle from screen input. The shared base keeps a reticle position on the screen
 * and turns it, with a distance as depth, into a world point that it publishes as the aim target.
 * The aim variant moves the reticle by dragging and fires while the screen is touched; the tap
 * variant fires while a damageable is held. Both refresh the aim target before they decide on a
 * shot, and both leave the pace of fire to the weapon's CanFire.
 */
#include "game/weapons/controls/rifle_controls.h"

#include "engine/animation/ik.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/screen/screen.h"
#include "game/damage/damageable.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/ranged_weapon.h"

namespace Game {

// --- common ---

void RifleControlsBase::Awake() { Cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine())); }

engine::Camera* RifleControlsBase::Camera() {
  // The camera may come after the weapons (another scene): take it when it is there.
  if (!Cam) Cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine()));
  return Cam.Get();
}

engine::Vec2 RifleControlsBase::ScreenCentre() const { return engine::GetScreen(GetEngine()).Size() * 0.5f; }

void RifleControlsBase::OnEnable() {
  // The aiming IK has weight only while these controls are enabled; OnDisable takes it back to 0,
  // so the pose is not bent towards an aim target that is no longer updated.
  if (engine::AimIK* ik = aimIk.Get()) ik->positionWeight = 1;
  if (reticleScreenPosition) reticleScreenPosition->SetValue(ScreenCentre());
}

void RifleControlsBase::OnDisable() {
  if (engine::AimIK* ik = aimIk.Get()) ik->positionWeight = 0;
}

void RifleControlsTap::OnDisable() {
  RifleControlsBase::OnDisable();
  // Forgets the held target, so enabling the controls again does not resume fire without a new
  // hold.
  _currentTarget = nullptr;
}

void RifleControlsBase::Update() { MoveAimTargetToScreenPosition(); }

void RifleControlsBase::MoveAimTargetToScreenPosition() {
  const engine::Vec2 reticle = reticleScreenPosition ? reticleScreenPosition->Value() : ScreenCentre();
  // The third component is the distance from GetAimTargetDistance, used as depth in the conversion
  // to a world point. It is stored even when there is no camera; only the published target then
  // keeps its old value.
  ScreenPoint = engine::Vec3(reticle, GetAimTargetDistance());
  engine::Camera* cam = Camera();
  if (cam && aimTargetPosition) aimTargetPosition->SetValue(cam->ScreenToWorldPoint(ScreenPoint));
}

// --- aim rifle ---

void RifleControlsAim::Update() {
  MoveAimTargetToScreenPosition();
  RangedWeapon* w = weapon.Get();
  // Checked each frame, so a lasting touch gives repeated shots, one whenever CanFire allows it.
  if (CanBeControlled() && w && isTouchingScreen && isTouchingScreen->Value() && w->CanFire()) w->Fire();
}

void RifleControlsAim::OnScreenDrag(engine::Vec2 drag) {
  if (!CanBeControlled() || !reticleScreenPosition) return;
  // The drag is added to where the reticle stands: a drag of (10, -4) at sensitivity 0.5 moves it
  // by (5, -2).
  reticleScreenPosition->SetValue(reticleScreenPosition->Value() + drag * aimSensitivity);
}

// --- tap rifle ---

void RifleControlsTap::OnDamageableHeld(Damageable* damageable) {
  // The target stays held until a release or until the controls are disabled, and Update fires at
  // it all that time.
  _currentTarget = engine::Handle<Damageable>(damageable);
  if (moveWeaponTowardsTarget && reticleScreenPosition) reticleScreenPosition->SetValue(_touchedScreenPosition);
}

void RifleControlsTap::OnDamageableReleased(Damageable*) {
  // The argument is not looked at: a release drops whatever target is held and returns the reticle
  // to the centre.
  _currentTarget = {};
  if (reticleScreenPosition) reticleScreenPosition->SetValue(ScreenCentre());
}

float RifleControlsTap::GetAimTargetDistance() const {
  const Damageable* target = _currentTarget.Get();
  // A target at (0, 0, 10) and a weapon at (0, 0, 2) give 8. The handle is resolved on each call,
  // so a target that has gone falls back to the default distance.
  if (target && weapon && target->GetNode() && weapon->GetNode())
    return glm::distance(target->GetNode()->Position(), weapon->GetNode()->Position());
  return defaultAimTargetDistance;
}

void RifleControlsTap::Update() {
  MoveAimTargetToScreenPosition();
  RangedWeapon* w = weapon.Get();
  if (!CanBeControlled() || !w || !_currentTarget || !w->CanFire()) return;
  // There are two ways to aim. When the weapon is to move, the reticle was already put at the
  // touch and the aim target follows it, so the direction override is switched off. Otherwise the
  // spawns are aimed at the hit point, or at the target's node when no hit data is set.
  if (moveWeaponTowardsTarget) w->OverrideFireDirection = false;
  else w->AimSpawnsAt(damageableHit ? damageableHit->Value().point : _currentTarget->GetNode()->Position());
  w->Fire();
}

// --- reflection ---

void RifleControlsBase::Reflect(engine::reflect::TypeBuilder<RifleControlsBase>& t) {
  using R = RifleControlsBase;
  // The reticle is marked both ways because OnEnable sets it and each aim step reads it back; the
  // aim target is only written here.
  t.Base<engine::Component>()
      .Field<&R::reticleScreenPosition>("reticleScreenPosition")
      .ReadsAndWrites()
      .Field<&R::aimTargetPosition>("aimTargetPosition")
      .Writes()
      .Field<&R::aimIk>("aimIk")
      .Field<&R::weapon>("weapon");
}

void RifleControlsAim::Reflect(engine::reflect::TypeBuilder<RifleControlsAim>& t) {
  using R = RifleControlsAim;
  t.Base<RifleControlsBase>()
      .Field<&R::isTouchingScreen>("isTouchingScreen")
      .Reads()
      .Field<&R::aimDistance>("aimDistance")
      .Range(0, 10000)
      .Field<&R::aimSensitivity>("aimSensitivity")
      .Range(0, 100)
      .Method<&R::OnScreenDrag>("OnScreenDrag");
}

void RifleControlsTap::Reflect(engine::reflect::TypeBuilder<RifleControlsTap>& t) {
  using R = RifleControlsTap;
  t.Base<RifleControlsBase>()
      .Field<&R::damageableHit>("damageableHit")
      .Reads()
      .Field<&R::defaultAimTargetDistance>("defaultAimTargetDistance")
      .Range(0, 10000)
      .Field<&R::moveWeaponTowardsTarget>("moveWeaponTowardsTarget")
      .Method<&R::OnTouchedScreenPositionChanged>("OnTouchedScreenPositionChanged")
      .Method<&R::OnDamageableHeld>("OnDamageableHeld")
      .Method<&R::OnDamageableReleased>("OnDamageableReleased");
}

}  // namespace Game
