/*
 * Splits steering over two steps: Update reads the stick, turns it by the camera's yaw and stores
 * a target velocity and heading, and FixedUpdate puts both on the body. The members carry the
 * result between the two, so a physics step uses the latest frame's values. Switching the
 * controller off zeroes the input but keeps the heading, while Update goes on publishing the
 * position and the animation speed.
 */
#include "game/player/player_controller.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/virtual_joystick.h"
#include "game/player/ground_checker.h"

namespace Game {

void PlayerController::Awake() {
  if (playerTransform) playerTransform->SetValue(engine::Handle<engine::Node>(GetNode()));
  if (!rb) rb = GetNode()->GetComponentInChildren<engine::Rigidbody>(true);
  if (!mainCam)
    if (engine::Camera* cam = engine::Camera::Main(GetEngine())) mainCam = cam->GetNode();
}

void PlayerController::OnEnable() {
  if (joystickData)
    _joystickSubscription = joystickData->SubscribeOnValueChange<&PlayerController::OnJoystickChanged>(this);
}
void PlayerController::OnDisable() { _joystickSubscription.Reset(); }

void PlayerController::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  if (_active) {
    engine::Vec2 d = joystickData ? joystickData->Joystick() : engine::Vec2(0);
    if (normalized) {
      const float len = glm::length(d);
      // A stick at rest has length zero; the test keeps the division from producing NaN.
      d = len > 0 ? d / len : engine::Vec2(0);
    }
    const float yaw = mainCam ? mainCam->EulerAngles().y : 0.f;
    // Degrees become radians, negated so that the stick turns with the camera: at yaw 90, a stick
    // of (0, 1) gives a = -pi/2 and a direction of (1, 0), which is world +X.
    const float a = -yaw * 0.017453292f;
    inputDirection = {std::cos(a) * d.x - std::sin(a) * d.y, std::sin(a) * d.x + std::cos(a) * d.y};
    targetVelocity = engine::Vec3(inputDirection.x, 0, inputDirection.y) * speed;
  } else {
    inputDirection = engine::Vec2(0);
    targetVelocity = engine::Vec3(0);
  }
  // At or below 0.1 the old heading stays, so letting go of the stick does not swing the body
  // round, and a zero vector is never normalized. At speed 100 the limit is a deflection of 0.001.
  if (glm::length(targetVelocity) > 0.1f) {
    const engine::Quat look = engine::LookRotation(glm::normalize(targetVelocity), engine::kUp);
    // No heading yet: the turn starts from the identity, as the body's default.
    targetRotation = glm::slerp(targetRotation, look, dt * 10.f);
    _hasHeading = true;
  }
  if (playerPosition) playerPosition->SetValue(GetNode()->Position());
  if (engine::Animator* anim = animator.Get())
    anim->SetFloat("Velocity", (rb ? glm::length(rb->velocity) : 0.f) * animationVelocityFactor);
}

void PlayerController::FixedUpdate() {
  if (!_active) return;
  if (engine::Rigidbody* body = rb.Get()) {
    body->AddForce(targetVelocity, engine::ForceMode::Acceleration);
    // Written on every active step, even with the stick at rest, so the body holds its last
    // heading.
    body->GetNode()->SetRotation(glm::normalize(targetRotation));
  }
}

void PlayerController::Reflect(engine::reflect::TypeBuilder<PlayerController>& t) {
  t.Base<engine::Component>()
      .Field<&PlayerController::joystickData>("joystickData")
      .Reads()
      .Field<&PlayerController::playerPosition>("playerPosition")
      .Writes()
      .Field<&PlayerController::playerTransform>("playerTransform")
      .Writes()
      .Field<&PlayerController::animator>("animator")
      .Field<&PlayerController::normalized>("normalized")
      .Field<&PlayerController::speed>("speed")
      .Range(0, 10000)
      .Field<&PlayerController::animationVelocityFactor>("animationVelocityFactor")
      .Range(0, 1000)
      .Field<&PlayerController::rb>("rb")
      .Field<&PlayerController::mainCam>("mainCam")
      .Method<&PlayerController::SetActive>("SetActive");
}

void RegisterFreeRoamTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<PlayerController>(r, "PlayerController");
  engine::reflect::Add<GroundChecker>(r, "GroundChecker");
}

}  // namespace Game
