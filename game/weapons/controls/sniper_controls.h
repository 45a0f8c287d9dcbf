#pragma once
// The sniper's touch controls: touching zooms in, dragging turns the aim point
// around the eyes (clamped), releasing fires once along the camera ray through the
// reticle, and the zoom ends a moment after the finger stays off.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "game/foundation/databank/bank.h"
#include "game/weapons/controls/weapon_controls_base.h"

namespace engine {
class Camera;
}
namespace Data {
class BoolScriptableData;
class FloatScriptableData;
class NodeScriptableData;
class Vector2ScriptableData;
}  // namespace Data

namespace Game {

class SniperWeapon;

class SniperControls : public WeaponControlsBase {
 public:
  float _xAngle = 0;  // aim pitch offset from the player's facing, degrees
  float _yAngle = 0;  // aim yaw offset
  engine::Handle<engine::Camera> Cam;
  engine::Handle<engine::Node> _playerLookAt;
  bool _hasSavedLookAt = false;
  float _aimTimeSinceLastFire = 0;

  Data::Vector2ScriptableData* reticleScreenPosition = nullptr;
  Data::Vector2ScriptableData* screenDragDelta = nullptr;
  Data::BoolScriptableData* isTouchingScreen = nullptr;
  Data::BoolScriptableData* isSniping = nullptr;
  Data::NodeScriptableData* playerTransform = nullptr;
  Data::FloatScriptableData* eyesLevel = nullptr;
  Data::NodeScriptableData* sniperAimTransform = nullptr;
  Data::NodeScriptableData* playerLookAtTransform = nullptr;
  float aimDistance = 10;
  float aimSpeed = 30;
  float delayAfterFireToQuitAim = 0.5f;
  float aimClampHorizontalAngle = 80;
  float aimClampVerticalAngle = 60;
  engine::Handle<SniperWeapon> weapon;
  engine::Handle<engine::Node> sniperAim;

  bool IsSniping() const;

  // Bound to changes of isTouchingScreen.
  void OnIsTouchingScreenChanged(bool touchScreen);
  void OnIsSnipingChanged(bool sniping);
  void OnGameExit();
  void OnCurrentWayPointFinished() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<SniperControls>& t);

 protected:
  void OnCanBeControlledChanged(bool canBeControlled) override;

 private:
  engine::Camera* Camera();
  void SetSniping(bool sniping);
  // The player's eyes: the player's position raised by the eye height along its up.
  engine::Vec3 Centre(const engine::Node* player) const;
  void PlaceAim(const engine::Node* player);
  void OnIsSnipingValue(const bool& sniping) { OnIsSnipingChanged(sniping); }
  Data::Subscription _isSnipingSubscription;
};

}  // namespace Game
