/*
 * Turns the shared touch values into a single aimed shot. A touch raises the shared sniping flag,
 * Update turns two clamped angles by the drag and places the aim node around the player's eyes,
 * and lifting the finger fires through the reticle that Update last projected from that node. The
 * look-at swap hangs on the flag's change notification and not on the touch handler, so it works
 * only between OnEnable, which subscribes, and OnDisable.
 */
#include "game/weapons/controls/sniper_controls.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/screen/screen.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/camera/fpv_camera.h"
#include "game/weapons/ranged_weapon.h"

namespace Game {

void SniperControls::Awake() {
  Cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine()));
  // Publishes the node once; PlaceAim then moves that same node every frame instead of writing the
  // shared value again.
  if (sniperAimTransform) sniperAimTransform->SetValue(sniperAim);
}

// Looks the main camera up again whenever the handle is empty, so a camera that turns up after
// Awake is still found. Callers must handle null.
engine::Camera* SniperControls::Camera() {
  if (!Cam) Cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine()));
  return Cam.Get();
}

// With no isSniping bound this is false and SetSniping does nothing, so no drag turns the aim and
// no release fires.
bool SniperControls::IsSniping() const { return isSniping && isSniping->Value(); }

void SniperControls::SetSniping(bool sniping) {
  if (isSniping) isSniping->SetValue(sniping);
}

engine::Vec3 SniperControls::Centre(const engine::Node* player) const {
  const float eyes = eyesLevel ? eyesLevel->Value() : 0.f;
  return player->Position() + player->Up() * eyes;
}

void SniperControls::OnEnable() {
  if (reticleScreenPosition) reticleScreenPosition->SetValue(engine::GetScreen(GetEngine()).Size() * 0.5f);
  const engine::Node* player = playerTransform ? playerTransform->Value().Get() : nullptr;
  if (engine::Node* aim = sniperAim.Get(); aim && player) {
    const engine::Vec3 centre = Centre(player);
    aim->SetPosition(centre + player->Forward() * aimDistance);
    // The look target lies one more eyes-to-aim step beyond the node, which turns it to face away
    // from the eyes: eyes at 0 and aim at 10 make it look at 20.
    aim->LookAt(aim->Position() + (aim->Position() - centre));
  }
  // Subscribes before clearing the flag, so if the flag was still true, its fall reaches
  // OnIsSnipingChanged.
  if (isSniping) _isSnipingSubscription = isSniping->SubscribeOnValueChange<&SniperControls::OnIsSnipingValue>(this);
  SetSniping(false);
  _aimTimeSinceLastFire = 0;
  _xAngle = _yAngle = 0;
}

void SniperControls::OnDisable() {
  if (_hasSavedLookAt && playerLookAtTransform) playerLookAtTransform->SetValue(_playerLookAt);
  // Cleared while the subscription still lives; reset first, the handler would miss the end of the
  // zoom.
  SetSniping(false);
  _isSnipingSubscription.Reset();
}

void SniperControls::OnIsTouchingScreenChanged(bool touch) {
  if (!CanBeControlled()) return;
  if (touch) {
    // A touch within the quit delay restarts the count, so the zoom holds from one shot to the
    // next.
    _aimTimeSinceLastFire = 0;
    SetSniping(true);
    return;
  }
  SniperWeapon* w = weapon.Get();
  // The zoom may have ended under the finger, by a game exit or lost control; such a release must
  // not fire.
  if (!IsSniping() || !w) return;
  engine::Camera* cam = Camera();
  if (!cam) {
    // No camera to aim through: the shot is lost, not fired somewhere unseen.
    engine::log::Error("SniperControls '{}': no main camera to aim through; the shot is not fired",
                       GetNode() ? GetNode()->Name() : "?");
    return;
  }
  const engine::Vec2 reticle =
      reticleScreenPosition ? reticleScreenPosition->Value() : engine::GetScreen(GetEngine()).Size() * 0.5f;
  const engine::Ray ray = cam->ScreenPointToRay(reticle);
  w->AimRaysAlong(ray);
  // A release that comes before the fire rate allows another shot is dropped, not queued.
  if (w->CanFire()) w->Fire();
}

void SniperControls::OnIsSnipingChanged(bool sniping) {
  if (!playerLookAtTransform) return;
  if (sniping) {
    // Saved before it is overwritten below, since the shared value is the one place that holds the
    // normal look-at node.
    _playerLookAt = playerLookAtTransform->Value();
    _hasSavedLookAt = true;
    playerLookAtTransform->SetValue(sniperAim);
  } else if (_hasSavedLookAt) {
    playerLookAtTransform->SetValue(_playerLookAt);  // kept: a later release restores it again
  }
}

void SniperControls::OnGameExit() { SetSniping(false); }

void SniperControls::OnCanBeControlledChanged(bool can) {
  // Regaining control does not resume the zoom; that takes a new touch.
  if (IsSniping() && !can) SetSniping(false);
}

void SniperControls::PlaceAim(const engine::Node* player) {
  engine::Node* aim = sniperAim.Get();
  if (!aim) return;
  const engine::Vec3 centre = Centre(player);
  if (IsSniping()) {
    aim->SetPosition(centre);
    // The angles multiply onto the player's rotation, so they are offsets from its facing and the
    // aim turns along with the player. Stepping out along the node's own forward then puts it on a
    // sphere of radius aimDistance around the eyes.
    aim->SetRotation(player->Rotation() * engine::EulerDegrees({_xAngle, _yAngle, 0}));
    aim->SetPosition(centre + aim->Forward() * aimDistance);
  } else {
    // Dropped outside the zoom, so the next one starts straight ahead.
    _xAngle = _yAngle = 0;
    aim->SetPosition(centre + player->Forward() * aimDistance);
  }
  aim->LookAt(aim->Position() + (aim->Position() - centre));
}

void SniperControls::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  const bool touching = isTouchingScreen && isTouchingScreen->Value();
  // Counts only while the finger is off. With the default delay of 0.5 and frames of 0.25 seconds,
  // the second frame after the release ends the zoom.
  if (IsSniping() && !touching) _aimTimeSinceLastFire += dt;
  if (_aimTimeSinceLastFire >= delayAfterFireToQuitAim) SetSniping(false);
  if (IsSniping()) {
    // A drag turns the view less the narrower it is, so a zoomed enemy moves as far across the
    // screen under the finger as an unzoomed one would.
    const FPVCamera* view = FPVCamera::Instance();
    // A default view of 60 degrees narrowed to 15 gives 0.25, so a 40 pixel drag counts as 10. The
    // floor of 0.05 keeps a very narrow view turnable, and without a usable view the drag counts
    // in full.
    const float zoom =
        view && view->defaultFov > 0 ? std::clamp(view->FieldOfView() / view->defaultFov, 0.05f, 1.f) : 1.f;
    // A drag turns by its pixels, whatever the frame took: scaled by the frame's time, the same
    // drag turned half as far at 30 frames a second as at 60. aimSpeed keeps its tuning at the
    // game's 65 frames a second.
    constexpr float kTunedFrameTime = 1.f / 65.f;
    const engine::Vec2 drag = (screenDragDelta ? screenDragDelta->Value() : engine::Vec2(0)) * zoom;
    // At the default aimSpeed of 30 and no zoom, 65 pixels turn 65 * 30 / 65 = 30 degrees. Three
    // such drags sideways give 30, 60 and then 80, where the default horizontal clamp stops them.
    _xAngle = std::clamp(_xAngle - drag.y * aimSpeed * kTunedFrameTime, -aimClampVerticalAngle, aimClampVerticalAngle);
    _yAngle =
        std::clamp(_yAngle + drag.x * aimSpeed * kTunedFrameTime, -aimClampHorizontalAngle, aimClampHorizontalAngle);
  }
  const engine::Node* player = playerTransform ? playerTransform->Value().Get() : nullptr;
  if (!player) return;  // nothing to aim from yet
  PlaceAim(player);
  engine::Camera* cam = Camera();
  // Projected after PlaceAim, so the reticle matches this frame's aim; a release later reads this
  // position back to build its ray.
  if (cam && reticleScreenPosition && sniperAim)
    reticleScreenPosition->SetValue(engine::Vec2(cam->WorldToScreenPoint(sniperAim->Position())));
}

void SniperControls::Reflect(engine::reflect::TypeBuilder<SniperControls>& t) {
  using S = SniperControls;
  // The upper limits keep the clamps meaningful: 90 degrees of pitch is straight up or down, and
  // 180 of yaw is straight behind.
  t.Base<engine::Component>()
      .Field<&S::reticleScreenPosition>("reticleScreenPosition")
      .ReadsAndWrites()
      .Field<&S::screenDragDelta>("screenDragDelta")
      .Reads()
      .Field<&S::isTouchingScreen>("isTouchingScreen")
      .Reads()
      .Field<&S::isSniping>("isSniping")
      .Writes()
      .Field<&S::playerTransform>("playerTransform")
      .Reads()
      .Field<&S::eyesLevel>("eyesLevel")
      .Reads()
      .Field<&S::sniperAimTransform>("sniperAimTransform")
      .Writes()
      .Field<&S::playerLookAtTransform>("playerLookAtTransform")
      .ReadsAndWrites()
      .Field<&S::aimDistance>("aimDistance")
      .Range(0, 10000)
      .Field<&S::aimSpeed>("aimSpeed")
      .Range(0, 10000)
      .Field<&S::delayAfterFireToQuitAim>("delayAfterFireToQuitAim")
      .Range(0, 60)
      .Field<&S::aimClampHorizontalAngle>("aimClampHorizontalAngle")
      .Range(0, 180)
      .Field<&S::aimClampVerticalAngle>("aimClampVerticalAngle")
      .Range(0, 90)
      .Field<&S::weapon>("weapon")
      .Field<&S::sniperAim>("sniperAim")
      .Method<&S::OnIsTouchingScreenChanged>("OnIsTouchingScreenChanged")
      .Method<&S::OnGameExit>("OnGameExit")
      .Method<&S::OnCurrentWayPointFinished>("OnCurrentWayPointFinished");
}

}  // namespace Game
