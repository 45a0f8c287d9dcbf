/*
 * Gathers triangles into one vertex array and one index array, and describes them by commands that
 * each name a run of indices, a texture and a layer. Add is the single way in: AddQuad passes
 * through it, and it uses the layer begun last. There it also decides whether a quad is stored at
 * all or folded into the screen cover. Clear empties the lists and the cover together, so a list
 * can be refilled.
 */
#include "engine/render/overlay.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, not 127.
uint32_t PackColor(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Color UnpackColor(uint32_t c) {
  return {float(c & 0xffu) / 255, float((c >> 8) & 0xffu) / 255, float((c >> 16) & 0xffu) / 255, float(c >> 24) / 255};
}

namespace {

// Whether the quad of these corners (two triangles, 0-1-2 and 0-2-3) takes in the point.
bool QuadHolds(const OverlayVertex* q, Vec2 p) {
  auto inTriangle = [p](Vec2 a, Vec2 b, Vec2 c) {
    // The sign tells on which side of the edge the point lies. All three agreeing means inside,
    // for either winding; zero counts too, so a quad that ends exactly at the screen's corners
    // still holds them.
    auto side = [p](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  };
  const Vec2 a(q[0].position), b(q[1].position), c(q[2].position), d(q[3].position);
  return inTriangle(a, b, c) || inTriangle(a, c, d);
}

// A plain quad of one colour (no texture) that takes in the whole screen.
bool TakesInTheScreen(const OverlayDrawList::Layer& layer, const TextureSource* texture, const OverlayVertex* v,
                      size_t vertexCount, const uint32_t* indices, size_t indexCount) {
  static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  // Both counts are tested before the compare, which reads six indices.
  if (texture || layer.screen.x <= 0 || vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad))
    return false;
  for (size_t i = 1; i < 4; ++i)
    if (v[i].color != v[0].color) return false;
  const Vec2 s = layer.screen;
  return QuadHolds(v, {0, 0}) && QuadHolds(v, {s.x, 0}) && QuadHolds(v, {0, s.y}) && QuadHolds(v, s);
}

// `over` blended on top of `under`, both laid over the whole scene.
Color LayOver(Color under, Color over) {
  // Colours are not premultiplied, so the mix is divided by the joint alpha. White at 0.5 over
  // black at 0.5 gives alpha 0.75 and a grey of 0.5 / 0.75 = 0.67.
  const float a = over.a + under.a * (1 - over.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float u, float o) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
  return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), a};
}

}  // namespace

void OverlayDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  layers_.clear();
  cover_ = {0, 0, 0, 0};
}

void OverlayDrawList::BeginLayer(const Mat4& viewProjection, bool depthTest) {
  layers_.push_back({viewProjection, depthTest});
}

void OverlayDrawList::BeginScreenLayer(Vec2 size) {
  BeginLayer(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f), false);
  layers_.back().screen = size;
}

void OverlayDrawList::Add(const TextureSource* texture, const OverlayVertex* vertices, size_t vertexCount,
                          const uint32_t* indices, size_t indexCount) {
  if (indexCount == 0) return;
  if (layers_.empty()) BeginLayer(Mat4(1), false);
  if (TakesInTheScreen(layers_.back(), texture, vertices, vertexCount, indices, indexCount)) {
    const Color c = UnpackColor(vertices[0].color);
    if (c.a >= 1) {
      // The vertices and indices already stored stay behind undrawn; later commands take their
      // start from the arrays' sizes, so they still point at their own data.
      commands_.clear();  // all of it hidden
      cover_ = c;
      return;
    }
    if (commands_.empty()) {  // nothing of the interface under it: a tint of the scene alone
      cover_ = LayOver(cover_, c);
      return;
    }
  }
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  uint32_t first = static_cast<uint32_t>(indices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // With four vertices stored before it, a quad's 0, 1, 2, 0, 2, 3 becomes 4, 5, 6, 4, 6, 7.
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  uint32_t layer = static_cast<uint32_t>(layers_.size() - 1);
  // Only the last command may grow: its run ends where the new indices begin, and joining an
  // earlier one would change the drawing order.
  if (!commands_.empty() && commands_.back().texture == texture && commands_.back().layer == layer) {
    commands_.back().indexCount += static_cast<uint32_t>(indexCount);
  } else {
    commands_.push_back({texture, first, static_cast<uint32_t>(indexCount), layer});
  }
}

void OverlayDrawList::AddQuad(const TextureSource* texture, const OverlayVertex (&corners)[4]) {
  static const uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
  Add(texture, corners, 4, kIdx, 6);
}

}  // namespace engine
