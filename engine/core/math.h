#pragma once
// Math aliases and the conventions of the engine: +X right, +Y up, +Z forward;
// Euler angles in degrees applied Z, then X, then Y.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat4 = glm::mat4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

// Colour with components in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// A half-line: cameras make them from screen points and physics casts them.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat EulerDegrees(Vec3 degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEulerDegrees(Quat q);
// Rotation that looks along `forward` with `up` as up; identity-safe for zero input.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);
// Moves `current` toward `target` by at most `maxDelta`.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace engine
