#pragma once
// Interface drawing: textured, coloured triangles collected into a list, in
// layers that each have their own view-projection (screen pixels for overlay
// canvases, the camera's for world-space ones). Consecutive triangles with the
// same texture in one layer become one draw call.
//
// A plain quad (no picture) over the whole screen is not drawn with the rest: it
// becomes the list's screen cover, a colour laid over the scene. Opaque, it hides
// the scene and all of the list before it; see-through with nothing of the list under
// it, it tints the scene, which the renderer does for free in its shaders instead of
// blending a million pixels afterwards.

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

// Packs a 0..1 colour (clamped) into RGBA8, and back.
uint32_t PackColor(Color c);
Color UnpackColor(uint32_t rgba);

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
  // The colour the list lays over the scene (alpha 0: none, 1: the scene is hidden). Whoever
  // draws the list gives it to RenderSystem::SetSceneCover before the scene pass.
  Color ScreenCover() const { return cover_; }

 private:
  std::vector<OverlayVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<Layer> layers_;
  Color cover_{0, 0, 0, 0};
};

}  // namespace engine
