// Drawing through a real GL context (SDL's offscreen driver); skipped where none can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>

#include "tests/support/gl.h"
#include "engine/platform/platform.h"
#include "engine/screen/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/overlay.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sky_dome.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

class GlRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    WindowDef def;
    def.width = 90;
    def.height = 160;
    def.vsync = false;
    std::string error;
    if (!window.Open(engine, def, &error)) RS_SKIP_WITHOUT_GL("no GL context: " << error);
    Node* camNode = scene->CreateNode("cam");
    camNode->SetTag(Camera::kMainCameraTag);
    camera = camNode->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
  }
  MeshRenderer* Cube(Vec3 pos, Material* m) {
    Node* n = scene->CreateNode("cube");
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<MeshRenderer>();
    r->material = m;
    return r;
  }
  ImageData Draw() {
    engine.Step(1.0f / 60.0f);
    ImageData img;
    std::string error;
    EXPECT_TRUE(CaptureScreen(engine, img, &error)) << error;
    return img;
  }
  static void ExpectColor(const ImageData& img, int x, int y, int r, int g, int b, int tol = 3) {
    const uint8_t* p = img.PixelFromBottom(x, y);
    EXPECT_NEAR(p[0], r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tol) << "at " << x << "," << y;
  }

  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("s");
  Camera* camera = nullptr;
  Window window;  // after the engine: closes first
};

TEST_F(GlRenderTest, AnUnlitCubeInFrontOfTheCameraShowsItsColourInTheMiddle) {
  Material red;
  red.color = {1, 0, 0, 1};
  red.shading = Shading::Unlit;
  Cube({0, 0, 3}, &red);
  ImageData img = Draw();
  ASSERT_EQ(img.width, GetScreen(engine).Width());
  ExpectColor(img, img.width / 2, img.height / 2, 255, 0, 0);
  ExpectColor(img, 1, 1, 0, 0, 0);  // the background around it
}

TEST_F(GlRenderTest, LitFacesTurnedFromTheLightAreDarkerThanFacesTurnedToIt) {
  Material white;
  RenderSettings& rs = GetRenderSettings(engine);
  rs.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  Node* sun = scene->CreateNode("sun");
  sun->SetLocalEulerAngles({0, 0, 0});  // shines along +Z, into the cube's front face
  sun->AddComponent<Light>();
  Cube({0, 0, 3}, &white);
  ImageData lit = Draw();
  sun->SetLocalEulerAngles({0, 180, 0});  // now from behind
  ImageData unlit = Draw();
  int cx = lit.width / 2, cy = lit.height / 2;
  EXPECT_GT(lit.PixelFromBottom(cx, cy)[0], 200);
  ExpectColor(unlit, cx, cy, 51, 51, 51, 4);  // ambient only
}

TEST_F(GlRenderTest, FogTurnsFarSurfacesIntoTheFogColour) {
  Material blue;
  blue.color = {0, 0, 1, 1};
  blue.shading = Shading::Unlit;
  RenderSettings& rs = GetRenderSettings(engine);
  rs.fog = {true, {1, 1, 0, 1}, 5, 20};
  MeshRenderer* cube = Cube({0, 0, 3}, &blue);
  ExpectColor(Draw(), 45, 80, 0, 0, 255);
  cube->GetNode()->SetLocalPosition({0, 0, 40});
  cube->GetNode()->SetLocalScale(Vec3(10));
  ExpectColor(Draw(), 45, 80, 255, 255, 0);
  // Half way through the fog range, half of each.
  cube->GetNode()->SetLocalScale(Vec3(1));
  cube->GetNode()->SetLocalPosition({0, 0, 13});
  ExpectColor(Draw(), 45, 80, 128, 128, 128, 12);
  // A floor whose middle is nearer than the fog but whose far end lies in it is fogged there.
  cube->GetNode()->SetLocalPosition({0, -1, 3});
  cube->GetNode()->SetLocalScale({2, 0.1f, 46});
  camera->GetNode()->SetLocalEulerAngles({8, 0, 0});
  ImageData floor = Draw();
  ExpectColor(floor, 45, 12, 0, 0, 255, 12);         // its near end, at the bottom of the screen
  EXPECT_GT(floor.PixelFromBottom(45, 93)[0], 200);  // its far end, in the fog
}

// The sky is interpolated between ring vertices; every pixel must stay within a few shades
// of the exact gradient, the sun's disc included, however the camera is turned, and below
// the dome's lowest ring of that ring's colour.
TEST_F(GlRenderTest, TheSkyIsDrawnAsItsGradientEvaluatesAlongEachPixelsRay) {
  SkyMaterial sky;
  sky.topColor = {0, 0, 1, 1};
  sky.horizonColor = {1, 1, 1, 1};
  sky.bottomColor = {1, 0, 0, 1};
  sky.sunDirection = {0, 0.2f, 1};
  sky.sunSize = 0.2f;
  GetRenderSettings(engine).SetSkybox(&sky);
  camera->clearFlags = CameraClearFlags::Skybox;
  struct Turn {
    const char* name;
    Vec3 euler;
    float fov;
  };
  for (const Turn& turn :
       {Turn{"level, wide", {0, 0, 0}, 150}, Turn{"pitched up", {-40, 10, 0}, 90}, Turn{"rolled", {-5, 0, 30}, 90},
        Turn{"straight down", {89, 0, 0}, 60}, Turn{"at the sun", {-11, 0, 0}, 60}}) {
    SCOPED_TRACE(turn.name);
    camera->GetNode()->SetLocalEulerAngles(turn.euler);
    camera->fieldOfView = turn.fov;
    ImageData img = Draw();
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        Vec3 d = glm::normalize(camera->ScreenPointToRay(Vec2(float(x), float(y)) + Vec2(0.5f)).direction);
        // Below its lowest ring the dome leaves the screen cleared to that ring's colour.
        const float lowest = SkyDome::kLowestHeight;
        if (d.y < -lowest) {
          const Vec2 across = glm::length(Vec2(d.x, d.z)) > 1e-6f ? glm::normalize(Vec2(d.x, d.z)) : Vec2(1, 0);
          d = Vec3(across.x * std::sqrt(1 - lowest * lowest), -lowest, across.y * std::sqrt(1 - lowest * lowest));
        }
        Color c = sky.Evaluate(d);
        const uint8_t* p = img.PixelFromBottom(x, y);
        const int want[3] = {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
        for (int k = 0; k < 3; ++k)
          if (std::abs(int(p[k]) - want[k]) > worst) worst = std::abs(int(p[k]) - want[k]), worstX = x, worstY = y;
      }
    EXPECT_LE(worst, 3) << "worst at " << worstX << "," << worstY;
  }
  camera->GetNode()->SetLocalEulerAngles({0, 0, 0});
  camera->fieldOfView = 150;
  ImageData img = Draw();
  EXPECT_GT(img.PixelFromBottom(45, 159)[2], 200);  // blue at the top
  EXPECT_LT(img.PixelFromBottom(45, 0)[2], 190);    // reddened at the bottom (the dome's edge)
}

// Whatever a frame's camera clears, nothing of the frame before shows through.
TEST_F(GlRenderTest, AFrameNeverShowsTheFrameBeforeWhateverItsCameraClears) {
  for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {1, 0, 0, 1};
    ExpectColor(Draw(), 45, 80, 255, 0, 0);
    camera->clearFlags = flags;
    ExpectColor(Draw(), 45, 80, 0, 0, 0);
  }
  camera->clearFlags = CameraClearFlags::SolidColor;
  ExpectColor(Draw(), 45, 80, 255, 0, 0);
  camera->SetEnabled(false);  // no camera at all
  ExpectColor(Draw(), 45, 80, 0, 0, 0);
}

// Under an opaque cover the cameras are not drawn, for that frame only.
TEST_F(GlRenderTest, AnOpaqueCoverSparesTheCamerasForOneFrame) {
  camera->backgroundColor = {1, 0, 0, 1};
  RenderSystem& render = GetRenderSystem(engine);
  render.SetSceneCover({0, 1, 0, 1});
  ExpectColor(Draw(), 45, 80, 0, 255, 0);
  EXPECT_EQ(render.Stats().cameras, 0);
  ExpectColor(Draw(), 45, 80, 255, 0, 0);
  EXPECT_EQ(render.Stats().cameras, 1);
}

// A see-through cover tints the scene in its shaders; the picture must be the one that
// blending the same quad over the finished frame gives: sky and sun, lit and fogged faces,
// a see-through face, the background.
TEST_F(GlRenderTest, ASeeThroughCoverGivesThePictureOfTheQuadBlendedOverTheFrame) {
  SkyMaterial sky;
  sky.sunDirection = {0.1f, 0.3f, 1};
  sky.sunSize = 0.15f;
  RenderSettings& rs = GetRenderSettings(engine);
  rs.SetSkybox(&sky);
  rs.fog.enabled = true;
  rs.fog.start = 2;
  rs.fog.end = 30;
  camera->clearFlags = CameraClearFlags::Skybox;
  camera->fieldOfView = 90;
  Node* sun = scene->CreateNode("sun");
  sun->SetLocalEulerAngles({30, 20, 0});
  sun->AddComponent<Light>();
  Material lit, glass;
  glass.color = {0.2f, 0.9f, 0.3f, 0.5f};
  Cube({-0.6f, -0.5f, 3}, &lit)->GetNode()->SetLocalEulerAngles({20, 35, 0});
  Cube({0.8f, -1.5f, 14}, &lit)->GetNode()->SetLocalScale(Vec3(4));
  Cube({0.3f, 0.2f, 2.5f}, &glass);
  const Color cover{0.1f, 0.05f, 0.2f, 0.6f};
  const uint32_t packed = PackColor(cover);

  engine.Step(1.0f / 60.0f);
  OverlayDrawList blended;
  blended.BeginScreenLayer(GetScreen(engine).Size());
  const OverlayVertex offScreen[4] = {
      {{-9, -9, 0}, {}, ~0u}, {{-9, -8, 0}, {}, ~0u}, {{-8, -8, 0}, {}, ~0u}, {{-8, -9, 0}, {}, ~0u}};
  blended.AddQuad(nullptr, offScreen);  // so the full quad after it is drawn, not folded in
  const Vec2 s = GetScreen(engine).Size();
  const OverlayVertex full[4] = {
      {{0, 0, 0}, {}, packed}, {{0, s.y, 0}, {}, packed}, {{s.x, s.y, 0}, {}, packed}, {{s.x, 0, 0}, {}, packed}};
  blended.AddQuad(nullptr, full);
  ASSERT_EQ(blended.ScreenCover().a, 0);
  GetRenderSystem(engine).DrawOverlay(blended);
  ImageData want;
  std::string error;
  ASSERT_TRUE(CaptureScreen(engine, want, &error)) << error;

  GetRenderSystem(engine).SetSceneCover(UnpackColor(packed));
  ImageData got = Draw();
  int worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (i % 4 != 3 && std::abs(int(got.pixels[i]) - int(want.pixels[i])) > worst)
      worst = std::abs(int(got.pixels[i]) - int(want.pixels[i])), at = i;
  EXPECT_LE(worst, 2) << "at pixel " << at / 4 % size_t(got.width) << "," << at / 4 / size_t(got.width) << " channel "
                      << at % 4 << " got " << int(got.pixels[at]) << " want " << int(want.pixels[at]) << " channels "
                      << got.channels;
}

TEST_F(GlRenderTest, InstancingDrawsTheSameFrameWithFewerCalls) {
  Material m;
  for (int i = 0; i < 30; ++i) Cube({float(i % 6) - 2.5f, float(i / 6) - 2.0f, 12}, &m);
  ImageData instanced = Draw();
  int instancedCalls = GetRenderSystem(engine).Stats().drawCalls;
  GetRenderSystem(engine).SetInstancing(false);
  ImageData separate = Draw();
  int separateCalls = GetRenderSystem(engine).Stats().drawCalls;
  EXPECT_EQ(instanced.pixels, separate.pixels);
  EXPECT_EQ(instancedCalls, 1);
  EXPECT_EQ(separateCalls, 30);
  EXPECT_EQ(GetRenderSystem(engine).Stats().meshInstances, 30);
}

}  // namespace

namespace {

TEST_F(GlRenderTest, AScaledScenePassFillsTheWholeScreenWithTheSamePicture) {
  Material white;
  RenderSettings& rs = GetRenderSettings(engine);
  rs.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  Node* sun = scene->CreateNode("sun");
  sun->SetLocalEulerAngles({30, 20, 0});
  sun->AddComponent<Light>();
  MeshRenderer* cube = Cube({0, 0, 4}, &white);
  cube->GetNode()->SetLocalEulerAngles({20, 35, 0});
  ImageData full = Draw();
  RenderSystem& render = GetRenderSystem(engine);
  render.SetRenderScale(0.5f);
  EXPECT_FLOAT_EQ(render.RenderScale(), 0.5f);
  ImageData half = Draw();
  ASSERT_EQ(half.width, full.width);
  ASSERT_EQ(half.height, full.height);
  // Inside faces the picture is the same; only edges soften.
  const int cx = full.width / 2, cy = full.height / 2;
  for (Vec2 at : {Vec2(cx, cy), Vec2(cx - 6, cy + 6), Vec2(cx + 6, cy - 6), Vec2(2, 2)}) {
    const uint8_t* p = full.PixelFromBottom(int(at.x), int(at.y));
    ExpectColor(half, int(at.x), int(at.y), p[0], p[1], p[2], 6);
  }
  render.SetRenderScale(0.01f);
  EXPECT_FLOAT_EQ(render.RenderScale(), 0.25f);  // clamped
}

}  // namespace

namespace {

// The renderer finds its GL functions when graphics start; a context that lacks one is
// refused by the function's name, and the renderer stays without graphics.
TEST(GraphicsStart, AContextLackingAFunctionTheRendererCallsIsRefusedByItsName) {
  engine::Engine engine;
  engine::RenderSystem& render = engine::GetRenderSystem(engine);
  std::string error;
  EXPECT_FALSE(render.InitGraphics([](const char*) -> void* { return nullptr; }, &error));
  EXPECT_EQ(error, "the GL context has no glActiveTexture");
  EXPECT_FALSE(render.HasGraphics());
  EXPECT_FALSE(render.InitGraphics(nullptr, &error));
  EXPECT_FALSE(render.HasGraphics());
}

}  // namespace
