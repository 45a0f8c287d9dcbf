#pragma once
// Renderers: components that put something on screen and occupy a box in the world.

#include <memory>

#include "engine/reflect/fwd.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {
class Renderer : public Component {
 public:
  // The world-space box this renderer covers now.
  virtual Bounds GetBounds() const = 0;
  static void Reflect(reflect::TypeBuilder<Renderer>& t);
};

// Draws one primitive mesh with one material at its node's transform.
class MeshRenderer : public Renderer {
 public:
  MeshKind mesh = MeshKind::Cube;
  Material* material = nullptr;  // shared; null draws the default grey

  Material* SharedMaterial() const { return material; }
  // Drops this renderer's own copy, if it had one.
  void SetSharedMaterial(Material* m);
  // This renderer's own copy of its material, made on first call; changing it changes only this renderer.
  Material* GetMaterial();
  bool HasMaterialCopy() const { return static_cast<bool>(copy_); }
  // What is drawn: the copy if there is one, else the shared material (may be null).
  const Material* DrawnMaterial() const { return copy_ ? copy_.get() : material; }

  Bounds GetBounds() const override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<MeshRenderer>& t);

 private:
  std::unique_ptr<Material> copy_;
};

}  // namespace engine
