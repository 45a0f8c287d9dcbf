#pragma once
// Graphics: what an interface node draws (images, texts). They draw their node's
// rectangle, and are hit by pointers there when they are raycast targets.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/render/overlay.h"
#include "engine/scene/component.h"

namespace engine {
class RectTransform;
class TextureSource;

// Geometry of one graphic in its node's local space.
struct UiMesh {
  const TextureSource* texture = nullptr;
  std::vector<OverlayVertex> vertices;
  std::vector<uint32_t> indices;
  void Clear() {
    texture = nullptr;
    vertices.clear();
    indices.clear();
  }
  // Corners bottom left, top left, top right, bottom right; uv rows run from the top.
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, uint32_t color);
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  RectTransform* GetRectTransform() const;
  // A colour multiplied over `color` (buttons tint their graphic with it).
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  void SetColor(Color c) { color = c; }
  // Builds the geometry for `rect` with the final colour; `pixelsPerUnit` is screen pixels per local unit.
  virtual void Populate(UiMesh& mesh, const Rect& rect, Color finalColor, float pixelsPerUnit) = 0;

  static void Reflect(reflect::TypeBuilder<Graphic>& t);

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace engine
