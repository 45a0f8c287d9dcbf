#include "engine/render/overlay.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

uint32_t PackColor(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void OverlayDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  layers_.clear();
}

void OverlayDrawList::BeginLayer(const Mat4& viewProjection, bool depthTest) {
  layers_.push_back({viewProjection, depthTest});
}

void OverlayDrawList::BeginScreenLayer(Vec2 size) {
  BeginLayer(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f), false);
}

void OverlayDrawList::Add(const TextureSource* texture, const OverlayVertex* vertices, size_t vertexCount,
                          const uint32_t* indices, size_t indexCount) {
  if (indexCount == 0) return;
  if (layers_.empty()) BeginLayer(Mat4(1), false);
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  uint32_t first = static_cast<uint32_t>(indices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  uint32_t layer = static_cast<uint32_t>(layers_.size() - 1);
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
