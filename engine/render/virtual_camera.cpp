/*
 * Works out a camera pose from a follow target, a look-at target or the rig's own node, and writes
 * it with the lens settings to a real camera. LateUpdate() does this just for the rig the render
 * system reports as live, so several can be enabled without competing. ComputeState() only
 * calculates; Apply() does the writing.
 */
#include "engine/render/virtual_camera.h"
#include "engine/reflect/builder.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// The yaw part of a rotation: the heading of its forward in the horizontal plane.
Quat Heading(Quat q) {
  // A pitched target must not tilt the shoulder offset, so only the horizontal part of its forward
  // is used.
  Vec3 f = q * kForward;
  Vec3 flat(f.x, 0, f.z);
  if (flat.x * flat.x + flat.z * flat.z < 1e-8f) {
    // Looking straight down (or up): the up vector points along (or against) the heading.
    Vec3 u = q * kUp;
    flat = Vec3(u.x, 0, u.z) * (f.y < 0 ? 1.0f : -1.0f);
  }
  // Keeps a direction too short to define a heading (under 0.0001 long) out of LookRotation.
  if (flat.x * flat.x + flat.z * flat.z < 1e-8f) return kIdentity;
  return LookRotation(flat, kUp);
}

}  // namespace

bool VirtualCamera::IsLive() const {
  const RenderSystem* r = FindRenderSystem(GetEngine());
  return r && r->LiveVirtualCamera() == this;
}

// Follow sets both position and rotation first; look-at then replaces the rotation, measured from
// the position just found.
void VirtualCamera::ComputeState(Vec3& position, Quat& rotation) const {
  const Node* self = GetNode();
  if (Node* target = follow.Get()) {
    Vec3 root = target->Position();
    Quat targetRot = target->Rotation();
    Vec3 shoulder = body.shoulderOffset;
    // Blends linearly between the mirrored and the given side: an x of 0.5 becomes -0.5 at
    // cameraSide 0, 0 at 0.5 and 0.5 at 1. Values outside 0 to 1 extrapolate.
    shoulder.x = -shoulder.x + (2 * shoulder.x) * body.cameraSide;
    Vec3 shoulderPos = root + Heading(targetRot) * shoulder;
    // The arm and the distance back use the full rotation, unlike the shoulder, so pitching the
    // target swings the camera around the shoulder point.
    Vec3 hand = shoulderPos + targetRot * Vec3(0, body.verticalArmLength, 0);
    position = hand - (targetRot * kForward) * body.cameraDistance;
    rotation = targetRot;
  } else {
    position = self ? self->Position() : Vec3(0);
    rotation = self ? self->Rotation() : kIdentity;
  }
  if (Node* aim = lookAt.Get()) {
    Vec3 d = aim->Position() - position;
    // When the aim point practically coincides with the camera there is no direction to look in,
    // and the earlier rotation stays.
    if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-10f) rotation = LookRotation(d, kUp);
  }
}

void VirtualCamera::Apply() {
  Vec3 p;
  Quat q;
  ComputeState(p, q);
  // The rig's own node follows along before any camera is looked up, so it moves even when there
  // is none to drive, and it never receives the noise.
  if (Node* self = GetNode(); self && follow) self->SetPositionAndRotation(p, q);
  Camera* cam = outputCamera.Get();
  if (!cam) cam = Camera::Main(GetEngine());
  if (!cam || !cam->GetNode()) return;
  // Multiplying on the right turns the noise about the camera's own axes rather than the world's.
  if (noiseDegrees != Vec3(0)) q = q * EulerDegrees(noiseDegrees);
  cam->GetNode()->SetPositionAndRotation(p, q);
  cam->fieldOfView = lens.fieldOfView;
  cam->nearClipPlane = lens.nearClipPlane;
  cam->farClipPlane = lens.farClipPlane;
}

void VirtualCamera::LateUpdate() {
  if (IsLive()) Apply();
}

void VirtualCamera::OnEnable() { GetRenderSystem(GetEngine()).Add(this); }
void VirtualCamera::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void LensSettings::Reflect(reflect::TypeBuilder<LensSettings>& t) {
  t.Field<&LensSettings::fieldOfView>("fieldOfView")
      .Range(1, 179)
      .Field<&LensSettings::nearClipPlane>("nearClipPlane")
      .Range(0.0001, 100000)
      .Field<&LensSettings::farClipPlane>("farClipPlane")
      .Range(0.001, 1e7);
}

void ThirdPersonFollow::Reflect(reflect::TypeBuilder<ThirdPersonFollow>& t) {
  t.Field<&ThirdPersonFollow::shoulderOffset>("shoulderOffset")
      .Field<&ThirdPersonFollow::verticalArmLength>("verticalArmLength")
      .Range(-100, 100)
      .Field<&ThirdPersonFollow::cameraSide>("cameraSide")
      .Range(-10, 10)
      .Field<&ThirdPersonFollow::cameraDistance>("cameraDistance")
      .Range(-100, 100);
}

void VirtualCamera::Reflect(reflect::TypeBuilder<VirtualCamera>& t) {
  t.Base<Component>()
      .Field<&VirtualCamera::follow>("follow")
      .Field<&VirtualCamera::lookAt>("lookAt")
      .Field<&VirtualCamera::priority>("priority")
      .Range(-1e6, 1e6)
      .Field<&VirtualCamera::lens>("lens")
      .Field<&VirtualCamera::body>("body")
      .Field<&VirtualCamera::outputCamera>("outputCamera");
}

}  // namespace engine
