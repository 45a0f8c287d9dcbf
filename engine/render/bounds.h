#pragma once
// World-space axis-aligned boxes: what renderers occupy, for culling and for the game's framing.

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size

  static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount) { extents += Vec3(amount * 0.5f); }
  bool Contains(Vec3 point) const;
  bool Intersects(const Bounds& other) const;
  bool operator==(const Bounds&) const = default;
};

// The box around `local` once transformed by `matrix`.
Bounds TransformBounds(const Mat4& matrix, const Bounds& local);

}  // namespace engine
