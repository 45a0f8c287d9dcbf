#pragma once
// The blade on the joystick: the stick moves the blade's destination across the view
// (kept inside the viewport limits at a fixed depth) and the blade follows it with a
// speed-limited smooth-damp, hitting what it touches on its way. The swing parameters of
// its animator settle towards the last deflection.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "game/weapons/controls/weapon_controls_base.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine
namespace Data {
class BoolScriptableData;
class NodeScriptableData;
}  // namespace Data
namespace Kit {
class JoystickData;
}

namespace Game {

class CloseCombatWeapon;

struct ViewportRect {
  float xMin = 0.2f, yMin = 0.1f, xMax = 0.8f, yMax = 0.7f;
  static void Reflect(engine::reflect::TypeBuilder<ViewportRect>& t);
};

class CloseCombatWeaponControls : public WeaponControlsBase {
 public:
  engine::Handle<engine::Node> weaponDest;
  Data::NodeScriptableData* playerTransform = nullptr;
  Kit::JoystickData* joystickData = nullptr;
  Data::BoolScriptableData* useJoystick = nullptr;
  engine::Handle<CloseCombatWeapon> weapon;
  engine::Handle<engine::Animator> animator;
  float weaponMoveSpeed = 2.f;
  float weaponMoveDamp = 5.f;
  float weaponSwingDamp = 2.f;
  engine::Vec2 weaponStartViewportPosition{0.5f, 0.3f};
  ViewportRect weaponViewportLimits;
  // Depth of the blade in front of the camera when the game has no parameters; with them,
  // their close-combat weapon distance counts (see WeaponDistance).
  float closeCombatWeaponDistance = 1.2f;

  // Where the controls ask for the game's own value, given their field's; the flow sets it.
  using DistanceSource = float (*)(float own);
  static void SetWeaponDistanceSource(DistanceSource source);
  float WeaponDistance() const;

  engine::Vec3 ViewportPoint() const { return _viewportPoint; }
  void OnScreenDrag(engine::Vec2) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatWeaponControls>& t);

 private:
  engine::Camera* Cam();
  engine::Handle<engine::Camera> _cam;
  engine::Vec3 _viewportPoint{0};
  engine::Vec3 _moveVel{0};
  engine::Vec2 _swingTarget{0};
  engine::Vec2 _swing{0};  // the animator's swing parameters as last set (nothing else sets them)
  float _swingXVel = 0, _swingYVel = 0;
  bool _warnedNoCamera = false;
};

void RegisterCloseCombatControlsTypes(engine::reflect::Registry& registry);

}  // namespace Game
