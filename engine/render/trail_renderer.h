#pragma once
// Trails: a ribbon behind a moving node. A point is recorded whenever the node
// has moved `minVertexDistance` since the last one; points older than `time`
// game seconds fall off. Clear() forgets every point, so a trail switched off
// and on again does not draw a streak across the gap.

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 0.5f;  // seconds a point lives
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;
  bool emitting = true;

  struct Point {
    Vec3 position;
    float time;  // game time it was recorded
  };

  void Clear() { points_.clear(); }
  int PositionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int index) const { return points_[static_cast<size_t>(index)].position; }
  const std::vector<Point>& Points() const { return points_; }
  void AddPosition(Vec3 position);

  Bounds GetBounds() const override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Reflect(reflect::TypeBuilder<TrailRenderer>& t);

 private:
  std::vector<Point> points_;
};

}  // namespace engine
