/*
 * Checks materials, mesh renderers, built-in meshes and the sky and fog formulas on the CPU, with
 * neither a window nor a GL context. Materials, meshes and sky are called directly, while the
 * renderer tests build an engine and a scene first, because a renderer is a component and lives on
 * a node.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

TEST(Material, ColourPropertiesAreReadAndWrittenByName) {
  Material m;
  m.SetColor("_Color", {1, 0, 0, 1});
  m.SetColor("_EmissionColor", {0, 1, 0, 1});
  m.SetColor("_RimColor", {0, 0, 1, 1});
  EXPECT_EQ(m.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.emission, (Color{0, 1, 0, 1}));
  EXPECT_TRUE(m.HasProperty("_RimColor"));
  EXPECT_EQ(m.GetColor("_RimColor"), (Color{0, 0, 1, 1}));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // An unknown name reads as opaque black instead of failing, so HasProperty is what tells it from
  // a stored black.
  EXPECT_EQ(m.GetColor("_Missing"), (Color{0, 0, 0, 1}));
  m.color.a = 0.5f;
  EXPECT_TRUE(m.IsTransparent());
}

TEST(MeshRenderer, ARenderersOwnMaterialCopyLeavesTheSharedOneAlone) {
  Engine engine;
  Scene* s = engine.Scenes().CreateScene("s");
  Material shared;
  shared.color = {0.2f, 0.4f, 0.6f, 1};
  auto* a = s->CreateNode("a")->AddComponent<MeshRenderer>();
  auto* b = s->CreateNode("b")->AddComponent<MeshRenderer>();
  a->material = b->material = &shared;
  // The first GetMaterial call gives the renderer a private copy, so even reading through it
  // detaches the renderer from later edits to the shared material. DrawnMaterial makes no copy,
  // which is why b still reports the shared one.
  Material* own = a->GetMaterial();
  EXPECT_EQ(a->GetMaterial(), own);  // made once
  own->SetColor("_Color", {1, 1, 1, 1});
  EXPECT_EQ(shared.color, (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(a->DrawnMaterial(), own);
  EXPECT_EQ(b->DrawnMaterial(), &shared);
  a->SetSharedMaterial(&shared);
  EXPECT_FALSE(a->HasMaterialCopy());
}

TEST(MeshRenderer, BoundsFollowTheNodesPositionRotationAndScale) {
  Engine engine;
  Node* n = engine.Scenes().CreateScene("s")->CreateNode("n");
  auto* r = n->AddComponent<MeshRenderer>();
  n->SetLocalPosition({1, 2, 3});
  // The default mesh is one unit wide, so its half size of 0.5 times the scale (2, 4) gives
  // extents 1 and 2.
  n->SetLocalScale({2, 4, 1});
  Bounds b = r->GetBounds();
  EXPECT_FLOAT_EQ(b.center.y, 2);
  EXPECT_FLOAT_EQ(b.extents.x, 1);
  EXPECT_FLOAT_EQ(b.extents.y, 2);
  n->SetLocalEulerAngles({0, 0, 90});  // x and y swap
  b = r->GetBounds();
  EXPECT_NEAR(b.extents.x, 2, 1e-5f);
  EXPECT_NEAR(b.extents.y, 1, 1e-5f);
}

TEST(PrimitiveMesh, EveryPrimitiveHasTheUsualSizeAndFacesThatLookOutwards) {
  struct Case {
    MeshKind kind;
    Vec3 size;
    // True if the mesh encloses a volume. On a flat one the line from the centre to a triangle
    // lies in the surface and says nothing about facing.
    bool closed;
  } cases[] = {
      {MeshKind::Cube, {1, 1, 1}, true},     {MeshKind::Sphere, {1, 1, 1}, true},
      {MeshKind::Capsule, {1, 2, 1}, true},  {MeshKind::Cylinder, {1, 2, 1}, true},
      {MeshKind::Plane, {10, 0, 10}, false}, {MeshKind::Quad, {1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MeshKindName(c.kind));
    const MeshData& m = GetPrimitiveMesh(c.kind);
    Vec3 size = m.bounds.Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // The loop reads three indices at a time, so a leftover one would send it past the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
      // Clockwise seen from the front in a left-handed frame: (b - a) x (d - a) is the outward normal.
      Vec3 n = glm::cross(b - a, d - a);
      Vec3 centroid = (a + b + d) / 3.0f;
      if (c.closed) { EXPECT_GT(glm::dot(n, centroid - m.bounds.center), 0) << "triangle " << i / 3; }
      EXPECT_GT(glm::dot(n, m.normals[m.indices[i]]), 0);
    }
  }
  EXPECT_GT(GetPrimitiveMesh(MeshKind::Plane).normals[0].y, 0.99f);
  EXPECT_LT(GetPrimitiveMesh(MeshKind::Quad).normals[0].z, -0.99f);  // faces a camera looking along +Z
}

TEST(RenderSettings, SkyAndFogEvaluateAsTheShadersDraw) {
  SkyMaterial sky;
  sky.sun = false;
  EXPECT_EQ(sky.Evaluate({0, 1, 0}), sky.topColor);
  EXPECT_EQ(sky.Evaluate({1, 0, 0}), sky.horizonColor);
  EXPECT_EQ(sky.Evaluate({0, -1, 0}), sky.bottomColor);
  sky.sun = true;
  EXPECT_EQ(sky.Evaluate(sky.sunDirection), sky.sunColor);
  std::unique_ptr<SkyMaterial> copy = sky.Clone();
  copy->topColor = {0, 0, 0, 1};
  EXPECT_NE(sky.topColor, copy->topColor);

  // Fog runs from 10 to 30: at 20 the visibility is (30 - 20) / (30 - 10) = 0.5, and it is held at
  // 1 before the range and at 0 beyond it.
  FogSettings fog{true, {}, 10, 30};
  EXPECT_FLOAT_EQ(fog.Visibility(5), 1);
  EXPECT_FLOAT_EQ(fog.Visibility(20), 0.5f);
  EXPECT_FLOAT_EQ(fog.Visibility(50), 0);
  fog.enabled = false;
  EXPECT_FLOAT_EQ(fog.Visibility(50), 1);
}

}  // namespace
