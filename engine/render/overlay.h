#pragma once
// Interface drawing: textured, coloured triangles collected into a list, in
// layers that each have their own view-projection (screen pixels for overlay
// canvases, the camera's for world-space ones). Consecutive triangles with the
// same texture in one layer become one draw call. A plain opaque quad over the
// whole screen hides all drawn before it, the 3D scene included: the list then
// starts again from it (see CoversScreen).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class TextureSource;

struct OverlayVertex {
  Vec3 position;
  Vec2 uv;
  uint32_t color;  // RGBA8, red in the low byte
};

// Packs a 0..1 colour (clamped) into RGBA8.
uint32_t PackColor(Color c);

class OverlayDrawList {
 public:
  struct Layer {
    Mat4 viewProjection;
    bool depthTest;
    Vec2 screen{0};  // a screen layer's size in pixels; zero for others
  };
  struct Command {
    const TextureSource* texture;  // null: plain white
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t layer;
    bool opaque = false;  // one plain quad with no see-through corner: drawn without blending
  };

  void Clear();
  // Later triangles go to a new layer.
  void BeginLayer(const Mat4& viewProjection, bool depthTest);
  // A layer mapping screen pixels (origin bottom left) over a screen of this size.
  void BeginScreenLayer(Vec2 screenSize);
  // Indices count from the first of `vertices`.
  void Add(const TextureSource* texture, const OverlayVertex* vertices, size_t vertexCount, const uint32_t* indices,
           size_t indexCount);
  // Corners in order: bottom left, top left, top right, bottom right.
  void AddQuad(const TextureSource* texture, const OverlayVertex (&corners)[4]);

  const std::vector<OverlayVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<Command>& Commands() const { return commands_; }
  const std::vector<Layer>& Layers() const { return layers_; }
  bool Empty() const { return commands_.empty(); }
  // Whether a plain opaque quad covers the screen: nothing under it needs drawing.
  bool CoversScreen() const { return coversScreen_; }

 private:
  std::vector<OverlayVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<Layer> layers_;
  bool coversScreen_ = false;
};

}  // namespace engine
