#pragma once
// Conversions between screen points and interface rectangles. `camera` is null
// for overlay canvases (their world space is screen pixels) and the viewing
// camera for world-space ones.

#include "engine/core/math.h"

namespace engine {

class Camera;
class RectTransform;

// The point of `rect`'s plane under a screen point, in the rect's local space; false if the plane is edge-on.
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec2& localPoint);
// The same point in world space.
bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec3& worldPoint);
// Where a world point shows on screen; with no camera, its x and y.
Vec2 WorldToScreenPoint(const Camera* camera, Vec3 worldPoint);
// Whether the screen point falls inside the rectangle.
bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint, const Camera* camera = nullptr);

}  // namespace engine
