/*
 * Holds what graphics have in common: adding textured quads to a mesh, finding the node's
 * rectangle and reflecting the shared fields.
 */
#include "engine/ui/graphic.h"

#include "engine/reflect/builder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Indices count from the vertices already present, so quads can share a mesh: a second one uses 4,
// 5, 6 and 4, 6, 7.
void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, uint32_t color) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({Vec3(min.x, min.y, 0), Vec2(uvTopLeft.x, uvBottomRight.y), color});
  vertices.push_back({Vec3(min.x, max.y, 0), Vec2(uvTopLeft.x, uvTopLeft.y), color});
  vertices.push_back({Vec3(max.x, max.y, 0), Vec2(uvBottomRight.x, uvTopLeft.y), color});
  vertices.push_back({Vec3(max.x, min.y, 0), Vec2(uvBottomRight.x, uvBottomRight.y), color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

// The tint is left out, so only the base colour is reflected.
void Graphic::Reflect(reflect::TypeBuilder<Graphic>& t) {
  t.Base<Component>()
      .Field<&Graphic::color>("color")
      .Field<&Graphic::raycastTarget>("raycastTarget")
      .Method<&Graphic::SetColor>("SetColor");
}

}  // namespace engine
