// The interface list and the quad that hides everything under it.
#include <gtest/gtest.h>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr Vec2 kScreen{100, 200};

// A quad's corners in the list's order (bottom left, top left, top right, bottom right),
// turned by `degrees` about the screen's middle.
void Quad(OverlayDrawList& list, Vec2 lo, Vec2 hi, uint32_t color, float degrees = 0,
          const TextureSource* texture = nullptr) {
  const Vec2 mid = kScreen * 0.5f;
  const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
  auto turn = [&](Vec2 p) {
    p -= mid;
    return Vec3(mid + Vec2(c * p.x - s * p.y, s * p.x + c * p.y), 0);
  };
  const OverlayVertex q[4] = {{turn(lo), {0, 0}, color},
                              {turn({lo.x, hi.y}), {0, 1}, color},
                              {turn(hi), {1, 1}, color},
                              {turn({hi.x, lo.y}), {1, 0}, color}};
  list.AddQuad(texture, q);
}

TEST(OverlayCover, OnlyAPlainOpaqueQuadOverTheWholeScreenCoversIt) {
  TextureSource picture;
  struct Case {
    const char* what;
    Vec2 lo, hi;
    uint32_t color;
    float degrees;
    const TextureSource* texture;
    bool screenLayer;
    bool covers;
  } cases[] = {
      {"the screen exactly", {0, 0}, kScreen, 0xff2080ffu, 0, nullptr, true, true},
      {"larger, turned", {-200, -200}, {300, 400}, 0xffffffffu, 30, nullptr, true, true},
      {"one pixel short", {0, 0}, {99, 200}, 0xffffffffu, 0, nullptr, true, false},
      {"turned, leaving corners out", {0, 0}, kScreen, 0xffffffffu, 10, nullptr, true, false},
      {"a shade see-through", {0, 0}, kScreen, 0xfeffffffu, 0, nullptr, true, false},
      {"a picture", {0, 0}, kScreen, 0xffffffffu, 0, &picture, true, false},
      {"in the world", {-1000, -1000}, {1000, 1000}, 0xffffffffu, 0, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverlayDrawList list;
    if (c.screenLayer) list.BeginScreenLayer(kScreen);
    else list.BeginLayer(Mat4(1), true);
    Quad(list, c.lo, c.hi, c.color, c.degrees, c.texture);
    EXPECT_EQ(list.CoversScreen(), c.covers);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].opaque, c.covers);
  }
}

TEST(OverlayCover, WhatWasDrawnBeforeTheCoverIsDroppedAndWhatComesAfterDrawsOverIt) {
  OverlayDrawList list;
  list.BeginScreenLayer(kScreen);
  Quad(list, {10, 10}, {20, 20}, 0x80ffffffu);
  Quad(list, {0, 0}, kScreen, 0xff000000u);
  Quad(list, {30, 30}, {40, 40}, 0xffffffffu);  // same texture, but not merged into the cover
  ASSERT_TRUE(list.CoversScreen());
  ASSERT_EQ(list.Commands().size(), 2u);
  EXPECT_TRUE(list.Commands()[0].opaque);
  EXPECT_EQ(list.Commands()[0].indexCount, 6u);
  EXPECT_FALSE(list.Commands()[1].opaque);
  EXPECT_EQ(list.Vertices()[list.Indices()[list.Commands()[1].firstIndex]].position.x, 30);
  list.Clear();
  EXPECT_FALSE(list.CoversScreen());
}

}  // namespace
