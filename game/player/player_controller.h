#pragma once
// The free-roam controller: the virtual joystick's deflection, turned by the main
// camera's yaw, becomes a target velocity (applied as an acceleration each physics step)
// and a heading for a rigid body. It publishes the node at creation and its position
// every frame. Not part of the waypoint run.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/bank.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine
namespace Data {
class NodeScriptableData;
class Vector3ScriptableData;
}  // namespace Data
namespace Kit {
class JoystickData;
}

namespace Game {

class PlayerController : public engine::Component {
 public:
  Kit::JoystickData* joystickData = nullptr;
  Data::Vector3ScriptableData* playerPosition = nullptr;
  Data::NodeScriptableData* playerTransform = nullptr;
  engine::Handle<engine::Animator> animator;  // receives "Velocity"
  bool normalized = false;
  float speed = 100.f;
  float animationVelocityFactor = 1.f;
  engine::Handle<engine::Rigidbody> rb;  // the first body on the node or below, found at creation
  engine::Vec3 targetVelocity{0};
  engine::Quat targetRotation{1, 0, 0, 0};
  engine::Vec2 inputDirection{0};
  engine::Handle<engine::Node> mainCam;  // found at creation when unset

  bool Active() const { return _active; }
  void SetActive(bool active) { _active = active; }
  bool HasHeading() const { return _hasHeading; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<PlayerController>& t);

 private:
  void OnJoystickChanged(const engine::Vec2&) {}  // the input is read each frame
  bool _active = true;
  bool _hasHeading = false;
  Data::Subscription _joystickSubscription;
};

void RegisterFreeRoamTypes(engine::reflect::Registry& registry);

}  // namespace Game
