/*
 * Gives a mesh renderer its material and world box and keeps it in the render system's list while
 * enabled.
 */
#include "engine/render/renderer.h"
#include "engine/reflect/builder.h"

#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(Material* m) {
  material = m;
  // The old copy would otherwise keep being drawn; pointers that GetMaterial returned earlier die
  // with it.
  copy_.reset();
}

Material* MeshRenderer::GetMaterial() {
  if (!copy_) {
    if (material) {
      copy_ = material->Clone();
    } else {
      // With no shared material to clone, a new grey one is made, so the result is not null.
      copy_ = std::make_unique<Material>();
      copy_->SetName("Default (Instance)");
      copy_->color = {0.75f, 0.75f, 0.75f, 1};
    }
  }
  return copy_.get();
}

Bounds MeshRenderer::GetBounds() const {
  const Node* n = GetNode();
  const Bounds& local = GetPrimitiveMesh(mesh).bounds;
  // Without a node the box stays in mesh space.
  return n ? TransformBounds(n->LocalToWorld(), local) : local;
}

void MeshRenderer::OnEnable() { GetRenderSystem(GetEngine()).Add(this); }
void MeshRenderer::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void Renderer::Reflect(reflect::TypeBuilder<Renderer>& t) { t.Base<Component>(); }

void MeshRenderer::Reflect(reflect::TypeBuilder<MeshRenderer>& t) {
  t.Base<Renderer>().Field<&MeshRenderer::mesh>("mesh").Field<&MeshRenderer::material>("material");
}

}  // namespace engine
