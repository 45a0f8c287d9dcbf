#pragma once
// Cameras and the conversions between world, viewport and screen. Cameras look
// along their node's +Z with +X right and +Y up (a left-handed view). Screen
// points are pixels from the bottom left; viewport points run 0..1 over the
// screen; the z of a screen or viewport point is the distance along the camera's
// forward. The conversions use the Screen size, so they work headless too.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
enum class CameraClearFlags : uint8_t { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;           // cameras draw in increasing depth
  int32_t cullingMask = -1;  // layers drawn, one bit per layer

  // The first enabled camera tagged "MainCamera" on an active node of the current engine, or null.
  static Camera* Main();
  static Camera* Main(const Engine& engine);

  float Aspect() const;
  Vec2 PixelSize() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // Rays start on the near plane and point away from the camera through the point.
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2(screen)); }
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ViewportPointToRay(Vec3 viewport) const { return ViewportPointToRay(Vec2(viewport)); }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<Camera>& t);
};

}  // namespace engine
