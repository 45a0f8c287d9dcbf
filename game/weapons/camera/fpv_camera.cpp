/*
 * Turns shared data values, weapon events and shakes into the state of one virtual camera. Awake
 * finds the camera, applies the current eye level and look-at node and subscribes to their
 * changes; after that those two arrive by callback, while Update copies the weapon's framing.
 * Zooming is a tween that writes the lens by itself, so LateUpdate measures the lens as it stands,
 * fits the rig to it and then adds the shake. The camera is reached through a handle that is
 * checked at each use, so without it these steps do nothing.
 */
#include "game/weapons/camera/fpv_camera.h"

#include <cmath>

#include "engine/reflect/builder.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/weapon.h"

namespace Game {

void FPVCamera::Awake() {
  MonoSingleton<FPVCamera>::Awake();
  if (!cam) cam = GetNode()->GetComponent<engine::VirtualCamera>();
  if (eyesLevel) {
    _eyesLevelSubscription = eyesLevel->SubscribeOnValueChange<&FPVCamera::OnEyesLevelChanged>(this);
    // The handler is also called directly with the present value, so the camera is placed without
    // waiting for the first change.
    OnEyesLevelChanged(eyesLevel->Value());
  }
  if (playerLookAtTransform) {
    _lookAtSubscription = playerLookAtTransform->SubscribeOnValueChange<&FPVCamera::OnLookAtChanged>(this);
    OnLookAtChanged(playerLookAtTransform->Value());
  }
  if (onCameraShake) _shakeSubscription = onCameraShake->SubscribeOnInvoked<&FPVCamera::OnCameraShakeData>(this);
  // The unstretched placement is recorded once. FrameRig multiplies these values instead of the
  // rig's present ones, so the stretch does not build up from frame to frame.
  if (engine::Node* rig = framedRig.Get()) {
    _rigPosition = rig->LocalPosition();
    _rigScale = rig->LocalScale();
  }
  SetFieldOfView(defaultFov);
}

void FPVCamera::FrameRig() {
  engine::Node* rig = framedRig.Get();
  if (!rig) return;
  // The zoom multiplies every x/z and y/z on the screen by k; stretching the rig k times along
  // the view axis divides them by k again, so the hands keep their size and place.
  constexpr float kHalfDegreesToRadians = 3.14159265f / 360.f;
  const float zoomed = std::tan(FieldOfView() * kHalfDegreesToRadians);
  // With a default of 90 and a lens at 45 degrees, k is tan(45) / tan(22.5), about 2.41, so a rig
  // at depth 0.5 moves to about 1.21. At the default angle k is 1. A tangent near zero would blow
  // up the division, hence the fallback to 1.
  const float k = zoomed > 1e-4f ? std::tan(defaultFov * kHalfDegreesToRadians) / zoomed : 1.f;
  const engine::Vec3 stretch(1, 1, k);
  rig->SetLocalPosition(_rigPosition * stretch);
  rig->SetLocalScale(_rigScale * stretch);
}

engine::ThirdPersonFollow* FPVCamera::Follow() const {
  engine::VirtualCamera* c = cam.Get();
  return c ? &c->FollowBody() : nullptr;
}

void FPVCamera::OnDestroy() {
  _fovTween.Kill();
  MonoSingleton<FPVCamera>::OnDestroy();
  _eyesLevelSubscription.Reset();
  _lookAtSubscription.Reset();
  _shakeSubscription.Reset();
}

void FPVCamera::OnCameraShakeData(const CameraShakeData& shake) {
  // Tremble and the comparison below divide by the stored duration, so a shake without one must
  // not get in.
  if (shake.ShakeDuration() <= 0) return;
  // The running shake counts with its faded strength, not its full one: amplitude 2 with half its
  // time left counts as 1, so a new shake of 1.5 takes over and one of 0.8 is dropped. Equal
  // strength also takes over.
  const float running = _shakeLeft > 0 ? _shake.ShakeAmplitude() * _shakeLeft / _shake.ShakeDuration() : 0.f;
  if (running > shake.ShakeAmplitude()) return;
  _shake = shake;
  _shakeLeft = shake.ShakeDuration();
}

void FPVCamera::Tremble() {
  engine::VirtualCamera* c = cam.Get();
  if (!c) return;
  // The last step can take the time left below zero; the next frame then lands here and clears the
  // offset, which would otherwise stay on the camera.
  if (_shakeLeft <= 0) {
    c->noiseDegrees = engine::Vec3(0);
    return;
  }
  // Two sines out of step, fading out over the shake: a tremble with no drift left behind.
  const float t = _shake.ShakeDuration() - _shakeLeft;
  const float fade = _shakeLeft / _shake.ShakeDuration();
  // Angular speed in radians per second: frequency 1 at the default 9 hertz gives about 56.5.
  const float w = 2 * 3.14159265f * _shake.ShakeFrequency() * shakeHertzPerFrequency;
  const float a = _shake.ShakeAmplitude() * shakeDegreesPerAmplitude * fade;
  c->noiseDegrees = engine::Vec3(a * std::sin(w * t), a * 0.7f * std::sin(w * t * 1.3f + 1.1f), 0);
  _shakeLeft -= GetEngine().GetTime().deltaTime;
}

void FPVCamera::OnEyesLevelChanged(const float& level) {
  if (engine::ThirdPersonFollow* follow = Follow()) follow->shoulderOffset = engine::Vec3(0, level, 0);
}

void FPVCamera::OnLookAtChanged(const engine::Handle<engine::Node>& node) {
  if (engine::VirtualCamera* c = cam.Get()) c->lookAt = node;
}

void FPVCamera::OnIsSnipingChanged(bool isSniping) { SetFieldOfView(isSniping ? snipingFov : defaultFov); }
void FPVCamera::OnCurrentWeaponChanged(Weapon* weapon) { _currentWeapon = engine::Handle<Weapon>(weapon); }
void FPVCamera::RestoreDefaultFov() { SetFieldOfView(defaultFov); }

float FPVCamera::FieldOfView() const {
  const engine::VirtualCamera* c = cam.Get();
  return c ? c->lens.fieldOfView : defaultFov;
}

// Gives null for a close-combat weapon or none, and Update then leaves the previous weapon's
// distance and arm length in place.
const WeaponData* FPVCamera::GetWeaponData() const {
  const Weapon* weapon = _currentWeapon.Get();
  if (!weapon || (weapon->Kind() != WeaponKind::Ranged && weapon->Kind() != WeaponKind::Throwable)) return nullptr;
  return weapon->GetData();
}

void FPVCamera::SetFieldOfView(float fov) {
  engine::VirtualCamera* c = cam.Get();
  if (!c) return;  // no lens to zoom
  const float from = c->lens.fieldOfView;
  _fovTween.Kill();  // where it stands: the new zoom starts from the in-between value
  // A speed of zero or less would never arrive: jump instead.
  const float duration = fovChangeSpeed > 0 ? std::fabs(from - fov) / fovChangeSpeed : 0.f;
  engine::Handle<engine::VirtualCamera> lens = cam;
  // The time follows from the angle still to cover: 90 to 45 at 25 degrees per second takes 1.8 s,
  // and turning back at 60 takes 1.2 s. The callback holds its own copy of the camera handle and
  // checks it at each step, as the camera may go before the zoom ends.
  _fovTween = engine::Tweens(GetEngine())
                  .Float(
                      [lens](float v) {
                        if (engine::VirtualCamera* c = lens.Get()) c->lens.fieldOfView = v;
                      },
                      from, fov, duration)
                  .SetTarget(this);
}

void FPVCamera::LateUpdate() {
  FrameRig();
  Tremble();
}

void FPVCamera::Update() {
  engine::ThirdPersonFollow* follow = Follow();
  if (!follow) return;
  if (const WeaponData* data = GetWeaponData()) {
    follow->cameraDistance = data->CamDistance();
    follow->verticalArmLength = data->VerticalArmLength();
  }
}

void FPVCamera::Reflect(engine::reflect::TypeBuilder<FPVCamera>& t) {
  using F = FPVCamera;
  t.Base<engine::Component>()
      .Field<&F::cam>("cam")
      .Field<&F::eyesLevel>("eyesLevel")
      .Reads()
      .Field<&F::playerLookAtTransform>("playerLookAtTransform")
      .Reads()
      .Field<&F::defaultFov>("defaultFov")
      .Range(1, 179)
      .Field<&F::snipingFov>("snipingFov")
      .Range(1, 179)
      .Field<&F::fovChangeSpeed>("fovChangeSpeed")
      .Range(0, 10000)
      .Field<&F::framedRig>("framedRig")
      .Field<&F::onCameraShake>("onCameraShake")
      .Reads()
      .Field<&F::shakeDegreesPerAmplitude>("shakeDegreesPerAmplitude")
      .Range(0, 10)
      .Field<&F::shakeHertzPerFrequency>("shakeHertzPerFrequency")
      .Range(0, 100)
      .Method<&F::OnIsSnipingChanged>("OnIsSnipingChanged")
      .Method<&F::OnCurrentWeaponChanged>("OnCurrentWeaponChanged")
      .Method<&F::RestoreDefaultFov>("RestoreDefaultFov");
}

void RegisterFPVCameraTypes(engine::reflect::Registry& r) { engine::reflect::Add<FPVCamera>(r, "FPVCamera"); }

}  // namespace Game
