/*
 * Converts points between world, viewport and screen, and registers cameras with the render system
 * while they are enabled. Screen conversions go through viewport coordinates, scaled by the pixel
 * size of the camera's engine. World to viewport uses the view and projection matrices; the way
 * back is worked out directly from the field of view, so both must keep the same conventions.
 */
#include "engine/render/camera.h"
#include "engine/reflect/builder.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/screen/screen.h"
#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Falls back step by step: the node's own engine, then the current one, then the default size, so
// a camera outside a scene still converts.
Vec2 ScreenSizeFor(const Component& c) {
  Engine* e = c.GetNode() ? c.GetNode()->GetEngine() : nullptr;
  if (!e) e = Engine::Current();
  if (!e) return Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight);
  return GetScreen(*e).Size();
}

}  // namespace

Camera* Camera::Main() {
  Engine* e = Engine::Current();
  return e ? Main(*e) : nullptr;
}

Camera* Camera::Main(const Engine& engine) {
  RenderSystem* r = FindRenderSystem(engine);
  return r ? r->MainCamera() : nullptr;
}

Vec2 Camera::PixelSize() const { return ScreenSizeFor(*this); }

float Camera::Aspect() const {
  Vec2 s = PixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Node* n = GetNode();
  if (!n) return Mat4(1);
  // The node's scale is left out on purpose of the view: ViewportToWorldPoint uses only position
  // and rotation too, and the two must stay inverses.
  Mat4 world = glm::translate(Mat4(1), n->Position()) * glm::mat4_cast(n->Rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1);
  Vec4 clip = ProjectionMatrix() * view;
  float w = std::fabs(clip.w) < 1e-7f ? (clip.w < 0 ? -1e-7f : 1e-7f) : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  const Node* n = GetNode();
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Half the view's height at depth z is tanHalf * z: at 60 degrees and z 10, a viewport y of 1
  // lies 5.77 up and 0.5 lies on the axis.
  Vec3 local{(vp.x * 2 - 1) * tanHalf * Aspect() * vp.z, (vp.y * 2 - 1) * tanHalf * vp.z, vp.z};
  return n ? n->Position() + n->Rotation() * local : local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Vec2 size = PixelSize();
  return {s.x / size.x, s.y / size.y, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  Vec2 size = PixelSize();
  return {v.x * size.x, v.y * size.y, v.z};
}

Ray Camera::ViewportPointToRay(Vec2 vp) const {
  Vec3 nearPoint = ViewportToWorldPoint(Vec3(vp, nearClipPlane));
  // A second point one unit deeper gives the direction; off the axis the two are more than one
  // unit apart, hence the normalize.
  Vec3 farPoint = ViewportToWorldPoint(Vec3(vp, nearClipPlane + 1));
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vec2 s) const { return ViewportPointToRay(Vec2(ScreenToViewportPoint(Vec3(s, 0)))); }

void Camera::OnEnable() { GetRenderSystem(GetEngine()).Add(this); }
void Camera::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void Camera::Reflect(reflect::TypeBuilder<Camera>& t) {
  t.Base<Component>()
      .Field<&Camera::fieldOfView>("fieldOfView")
      .Range(1, 179)
      .Field<&Camera::nearClipPlane>("nearClipPlane")
      .Range(0.0001, 100000)
      .Field<&Camera::farClipPlane>("farClipPlane")
      .Range(0.001, 1e7)
      .Field<&Camera::clearFlags>("clearFlags")
      .Field<&Camera::backgroundColor>("backgroundColor")
      .Field<&Camera::depth>("depth")
      .Range(-1000, 1000)
      .Field<&Camera::cullingMask>("cullingMask")
      .AnyFinite();
}

}  // namespace engine
