#pragma once
// Drives the camera rig: keeps the follow body at the player's eye height, applies
// the current weapon's framing every frame, looks where the player looks (the
// sniper's aim point while sniping) and zooms the lens while sniping.

#include "engine/reflect/fwd.h"
#include "engine/tween/tween.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/singletons/singletons.h"
#include "game/player/camera_shake_data.h"

namespace engine {
class VirtualCamera;
struct ThirdPersonFollow;
}  // namespace engine
namespace Data {
class FloatScriptableData;
class NodeScriptableData;
}  // namespace Data

namespace Game {

class Weapon;
struct WeaponData;

class FPVCamera : public Utils::MonoSingleton<FPVCamera> {
 public:
  engine::Handle<Weapon> _currentWeapon;
  engine::Tween _fovTween;
  engine::Handle<engine::VirtualCamera> cam;
  Data::FloatScriptableData* eyesLevel = nullptr;
  // Where the view looks: the player's look-at point, the sniper's aim while sniping.
  Data::NodeScriptableData* playerLookAtTransform = nullptr;
  float defaultFov = 90;
  float snipingFov = 45;
  float fovChangeSpeed = 25;  // degrees per second
  // The hands and weapons under the camera: grown and pushed out with the zoom so they keep
  // their size and place on the screen instead of filling it. May be unset.
  engine::Handle<engine::Node> framedRig;
  // Shakes of shots and of hits on the player; the view trembles while one lasts. May be unset.
  CameraShakeDataScriptableEvent* onCameraShake = nullptr;
  float shakeDegreesPerAmplitude = 0.6f;  // how far a shake of amplitude 1 turns the view
  float shakeHertzPerFrequency = 9;       // how fast a shake of frequency 1 trembles

  void OnIsSnipingChanged(bool isSniping);
  void OnCurrentWeaponChanged(Weapon* weapon);
  void RestoreDefaultFov();
  // Starts a shake (a stronger one running keeps going).
  void OnCameraShakeData(const CameraShakeData& shake);
  void SetFieldOfView(float fov);
  // The current ranged or throwable weapon's tuning, or null.
  const WeaponData* GetWeaponData() const;
  float FieldOfView() const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<FPVCamera>& t);

 private:
  // The rig's follow body, read through the camera's handle so a removed rig is never touched.
  engine::ThirdPersonFollow* Follow() const;
  void OnEyesLevelChanged(const float& level);
  void OnLookAtChanged(const engine::Handle<engine::Node>& node);
  void FrameRig();
  void Tremble();
  CameraShakeData _shake;
  float _shakeLeft = 0;
  engine::Vec3 _rigPosition{0};
  engine::Vec3 _rigScale{1};
  Data::Subscription _eyesLevelSubscription;
  Data::Subscription _lookAtSubscription;
  Data::Subscription _shakeSubscription;
};

void RegisterFPVCameraTypes(engine::reflect::Registry& registry);

}  // namespace Game
