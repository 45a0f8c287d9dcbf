/*
 * Keeps a node's recent positions as timestamped points, oldest first, for a ribbon to be drawn
 * through. LateUpdate() drops expired points and then appends the node's position if it has moved
 * far enough. While enabled, the trail is registered with the engine's render system.
 */
#include "engine/render/trail_renderer.h"
#include "engine/reflect/builder.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {

// Skips the distance check, and stamps the point with time 0 when there is no node or engine to
// ask.
void TrailRenderer::AddPosition(Vec3 position) {
  points_.push_back({position, GetNode() && GetNode()->GetEngine() ? GetNode()->GetEngine()->GetTime().time : 0.0f});
}

void TrailRenderer::LateUpdate() {
  const float now = GetEngine().GetTime().time;
  // Expiry comes before the emitting test, so a trail that stopped emitting still fades out. With
  // time 0.5, a point recorded at 2.0 goes at 2.5.
  std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
  if (!emitting) return;
  Vec3 here = GetNode()->Position();
  if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

Bounds TrailRenderer::GetBounds() const {
  Vec3 here = GetNode() ? GetNode()->Position() : Vec3(0);
  Bounds b{here, Vec3(0)};
  for (const Point& p : points_) b.Encapsulate(p.position);
  // Grows the box by half the wider end on every axis, since the ribbon reaches that far to either
  // side of its points: widths 0.2 and 0 add 0.1.
  b.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

void TrailRenderer::OnEnable() { GetRenderSystem(GetEngine()).Add(this); }
void TrailRenderer::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void TrailRenderer::Reflect(reflect::TypeBuilder<TrailRenderer>& t) {
  t.Base<Renderer>()
      .Field<&TrailRenderer::time>("time")
      .Range(0, 60)
      .Field<&TrailRenderer::startWidth>("startWidth")
      .Range(0, 100)
      .Field<&TrailRenderer::endWidth>("endWidth")
      .Range(0, 100)
      .Field<&TrailRenderer::startColor>("startColor")
      .Field<&TrailRenderer::endColor>("endColor")
      .Field<&TrailRenderer::minVertexDistance>("minVertexDistance")
      .Range(0.0001, 100)
      .Field<&TrailRenderer::emitting>("emitting")
      .Method<&TrailRenderer::Clear>("Clear");
}

}  // namespace engine
