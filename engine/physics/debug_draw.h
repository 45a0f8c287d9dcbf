#pragma once
// Debug lines (collider outlines, navigation meshes, ray casts) collected each
// frame while enabled. Systems add theirs by Phase::Draw order -1000; the
// renderer reads them later in Phase::Draw; they are cleared at FrameEnd.

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {

struct DebugLine {
  Vec3 from{0};
  Vec3 to{0};
  Color color;
};

class DebugDraw final : public EngineService {
 public:
  explicit DebugDraw(Engine& engine);
  ~DebugDraw() override;

  // Off by default: nothing is collected and the calls below return at once.
  bool enabled = false;

  void Line(Vec3 from, Vec3 to, Color color);
  // Twelve edges of a box with the given centre, rotation and half extents.
  void Box(Vec3 center, Quat rotation, Vec3 halfExtents, Color color);
  // Three circles of the sphere.
  void Sphere(Vec3 center, float radius, Color color);
  // Circles at both ends and four side lines; `axis` is the unit axis.
  void Capsule(Vec3 center, Vec3 axis, float radius, float height, Color color);
  void Circle(Vec3 center, Vec3 normal, float radius, Color color, int segments = 16);

  std::span<const DebugLine> Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  Engine& engine_;
  int hook_ = 0;
  std::vector<DebugLine> lines_;
};

// The engine's debug lines, created on first use.
DebugDraw& GetDebugDraw(Engine& engine);
// Null when nobody asked for debug lines yet: systems check it before drawing.
DebugDraw* FindDebugDraw(Engine& engine);

}  // namespace engine
