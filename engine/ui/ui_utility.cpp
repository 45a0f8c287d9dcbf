/*
 * Converts between screen points and rectangles by casting a ray at the rectangle's plane. The
 * containment test calls the local-point conversion, which calls the world-point one, so a failure
 * there passes up as false with the output left unwritten.
 */
#include "engine/ui/ui_utility.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec3& worldPoint) {
  Vec3 corners[4];
  rect.GetWorldCorners(corners);  // brings the rectangle's chain up to date
  const Node* n = rect.GetNode();
  Ray ray = camera ? camera->ScreenPointToRay(screenPoint) : Ray{Vec3(screenPoint, -1), kForward};
  Vec3 normal = n->Rotation() * kForward;
  float denom = glm::dot(ray.direction, normal);
  // The ray runs almost parallel to the plane, and dividing by so small a value would give a
  // meaningless distance.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = glm::dot(n->Position() - ray.origin, normal) / denom;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec2& localPoint) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  localPoint = Vec2(rect.GetNode()->InverseTransformPoint(world));
  return true;
}

Vec2 WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
  return camera ? Vec2(camera->WorldToScreenPoint(worldPoint)) : Vec2(worldPoint);
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint, const Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  Rect r = rect.GetRect();
  // Edges count as inside: with x -50 and width 100, both -50 and 50 are hits.
  return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

}  // namespace engine
