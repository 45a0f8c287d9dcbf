// The interface list and the plain quads over the whole screen that it lays over the scene.
#include <gtest/gtest.h>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr Vec2 kScreen{100, 200};

// A quad's corners in the list's order (bottom left, top left, top right, bottom right),
// turned by `degrees` about the screen's middle.
void Quad(OverlayDrawList& list, Vec2 lo, Vec2 hi, uint32_t color, float degrees = 0,
          const TextureSource* texture = nullptr, uint32_t lastCorner = 0) {
  const Vec2 mid = kScreen * 0.5f;
  const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
  auto turn = [&](Vec2 p) {
    p -= mid;
    return Vec3(mid + Vec2(c * p.x - s * p.y, s * p.x + c * p.y), 0);
  };
  const OverlayVertex q[4] = {{turn(lo), {0, 0}, color},
                              {turn({lo.x, hi.y}), {0, 1}, color},
                              {turn(hi), {1, 1}, color},
                              {turn({hi.x, lo.y}), {1, 0}, lastCorner ? lastCorner : color}};
  list.AddQuad(texture, q);
}

// A plain quad over the whole screen leaves the list: opaque it hides the scene, see-through
// over nothing of the interface it tints it. Any other quad is drawn.
TEST(OverlayCover, APlainQuadOverTheWholeScreenBecomesTheCoverAndOthersAreDrawn) {
  TextureSource picture;
  struct Case {
    const char* what;
    Vec2 lo, hi;
    uint32_t color, otherCorner;
    float degrees;
    const TextureSource* texture;
    bool screenLayer;
    float coverAlpha;  // 0: drawn as a command
  } cases[] = {
      {"the screen exactly", {0, 0}, kScreen, 0xff2080ffu, 0xff2080ffu, 0, nullptr, true, 1},
      {"larger, turned", {-200, -200}, {300, 400}, 0xffffffffu, 0xffffffffu, 30, nullptr, true, 1},
      {"see-through", {0, 0}, kScreen, 0x80000000u, 0x80000000u, 0, nullptr, true, 128.0f / 255},
      {"one pixel short", {0, 0}, {99, 200}, 0xffffffffu, 0xffffffffu, 0, nullptr, true, 0},
      {"turned, leaving corners out", {0, 0}, kScreen, 0xffffffffu, 0xffffffffu, 10, nullptr, true, 0},
      {"a corner of another colour", {0, 0}, kScreen, 0xffffffffu, 0xff0000ffu, 0, nullptr, true, 0},
      {"a picture", {0, 0}, kScreen, 0xffffffffu, 0xffffffffu, 0, &picture, true, 0},
      {"in the world", {-1000, -1000}, {1000, 1000}, 0xffffffffu, 0xffffffffu, 0, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverlayDrawList list;
    if (c.screenLayer) list.BeginScreenLayer(kScreen);
    else list.BeginLayer(Mat4(1), true);
    Quad(list, c.lo, c.hi, c.color, c.degrees, c.texture, c.otherCorner);
    EXPECT_NEAR(list.ScreenCover().a, c.coverAlpha, 1e-6f);
    EXPECT_EQ(list.Commands().size(), c.coverAlpha > 0 ? 0u : 1u);
  }
}

TEST(OverlayCover, AnOpaqueCoverDropsWhatCameBeforeAndATintOnlyFoldsInOverNothing) {
  OverlayDrawList list;
  list.BeginScreenLayer(kScreen);
  Quad(list, {0, 0}, kScreen, 0x80000000u);  // black, half: a tint
  Quad(list, {0, 0}, kScreen, 0x80ffffffu);  // white, half, over it: the tints stack
  const Color tint = list.ScreenCover();
  EXPECT_NEAR(tint.a, 1 - (1 - 128.0f / 255) * (1 - 128.0f / 255), 1e-5f);
  EXPECT_NEAR(tint.r, (128.0f / 255) / tint.a, 1e-5f);  // the white's share of the stack
  EXPECT_TRUE(list.Commands().empty());

  Quad(list, {10, 10}, {20, 20}, 0xffffffffu);
  Quad(list, {0, 0}, kScreen, 0x80000000u);  // over a quad of the interface: drawn
  EXPECT_EQ(list.Commands().size(), 1u);
  EXPECT_EQ(list.Commands()[0].indexCount, 12u);
  EXPECT_EQ(list.ScreenCover(), tint);

  Quad(list, {0, 0}, kScreen, 0xff102030u);  // hides all of it
  Quad(list, {30, 30}, {40, 40}, 0xffffffffu);
  ASSERT_EQ(list.Commands().size(), 1u);
  EXPECT_EQ(list.Commands()[0].indexCount, 6u);
  EXPECT_EQ(list.Vertices()[list.Indices()[list.Commands()[0].firstIndex]].position.x, 30);
  EXPECT_EQ(list.ScreenCover().a, 1);
  EXPECT_NEAR(list.ScreenCover().b, 0x10 / 255.0f, 1e-6f);
  list.Clear();
  EXPECT_EQ(list.ScreenCover().a, 0);
}

}  // namespace
