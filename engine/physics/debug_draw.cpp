/*
 * Breaks boxes, circles, spheres and capsules into line segments and gathers them in one list. The
 * shapes all end in Line, which drops segments while drawing is disabled. A phase hook empties the
 * list at the end of the frame; it captures this object, so the destructor must remove it while
 * the engine still exists.
 */
#include "engine/physics/debug_draw.h"

#include <cmath>
#include <numbers>

namespace engine {

DebugDraw::DebugDraw(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddPhaseHook(Phase::FrameEnd, 1000, [this](float) { Clear(); });
}

DebugDraw::~DebugDraw() { engine_.RemovePhaseHook(hook_); }

void DebugDraw::Line(Vec3 from, Vec3 to, Color color) {
  if (enabled) lines_.push_back({from, to, color});
}

void DebugDraw::Box(Vec3 c, Quat q, Vec3 h, Color color) {
  if (!enabled) return;
  Vec3 p[8];
  // Each bit of i picks the sign on one axis: corner 5 (binary 101) is +x, -y, +z. The edges below
  // join corners that differ in one bit.
  for (int i = 0; i < 8; ++i) p[i] = c + q * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (auto& e : kEdges) Line(p[e[0]], p[e[1]], color);
}

void DebugDraw::Circle(Vec3 c, Vec3 n, float r, Color color, int segments) {
  if (!enabled || segments < 3) return;
  n = glm::normalize(n);
  // Crossing with a nearly parallel vector would give almost zero length and a useless normalised
  // result, so a steep normal uses kRight instead.
  Vec3 u = std::abs(n.y) < 0.9f ? glm::normalize(glm::cross(n, kUp)) : glm::normalize(glm::cross(n, kRight));
  Vec3 v = glm::cross(n, u);
  Vec3 prev = c + u * r;
  // The last step comes back to angle 2π and closes the ring; 16 segments turn 22.5 degrees each.
  for (int i = 1; i <= segments; ++i) {
    float a = 2 * std::numbers::pi_v<float> * float(i) / float(segments);
    Vec3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
    Line(prev, p, color);
    prev = p;
  }
}

void DebugDraw::Sphere(Vec3 c, float r, Color color) {
  Circle(c, kUp, r, color);
  Circle(c, kRight, r, color);
  Circle(c, kForward, r, color);
}

void DebugDraw::Capsule(Vec3 c, Vec3 axis, float r, float height, Color color) {
  if (!enabled) return;
  // Distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5. A height
  // below the diameter gives 0, and both rings coincide.
  float half = std::max(0.0f, height * 0.5f - r);
  Vec3 a = c + axis * half, b = c - axis * half;
  Circle(a, axis, r, color);
  Circle(b, axis, r, color);
  Vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, kUp)) : glm::normalize(glm::cross(axis, kRight));
  Vec3 v = glm::cross(axis, u);
  for (Vec3 side : {u, -u, v, -v}) Line(a + side * r, b + side * r, color);
  Line(a, a + axis * r, color);
  Line(b, b - axis * r, color);
}

DebugDraw& GetDebugDraw(Engine& engine) {
  if (auto* d = engine.GetService<DebugDraw>()) return *d;
  return engine.AddService<DebugDraw>(engine);
}

DebugDraw* FindDebugDraw(Engine& engine) { return engine.GetService<DebugDraw>(); }

}  // namespace engine
