#pragma once
// The camera rig: a virtual camera places the real camera each LateUpdate. Its
// third-person-follow body hangs the camera off a follow target: a shoulder
// offset turned with the target's heading, a vertical arm, then a distance back
// along the target's forward; the camera takes the target's rotation (or looks
// at the look-at target). With no follow target the virtual camera's own node is used.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;

struct LensSettings {
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  static void Reflect(reflect::TypeBuilder<LensSettings>& t);
};

struct ThirdPersonFollow {
  Vec3 shoulderOffset{0.5f, -0.4f, 0};
  float verticalArmLength = 0.4f;
  float cameraSide = 1;  // 0 mirrors the shoulder to the left, 1 keeps it
  float cameraDistance = 2;
  static void Reflect(reflect::TypeBuilder<ThirdPersonFollow>& t);
};

class VirtualCamera : public Component {
 public:
  Handle<Node> follow;
  Handle<Node> lookAt;
  int32_t priority = 10;  // the enabled virtual camera with the highest priority drives the camera
  LensSettings lens;
  ThirdPersonFollow body;
  Handle<Camera> outputCamera;  // null: the main camera
  // Turned onto the placed camera for this frame only (a shake), in Euler degrees; the rig's
  // own state (ComputeState) leaves it out.
  Vec3 noiseDegrees{0};

  ThirdPersonFollow& FollowBody() { return body; }
  LensSettings& Lens() { return lens; }
  // Whether this one drives the camera now.
  bool IsLive() const;
  // Where the rig puts the camera this frame.
  void ComputeState(Vec3& position, Quat& rotation) const;
  // Places the camera now (LateUpdate does it every frame).
  void Apply();

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<VirtualCamera>& t);

 private:
  friend class RenderSystem;
  uint64_t enabledOrder_ = 0;  // ties in priority go to the most recently enabled
};

}  // namespace engine
