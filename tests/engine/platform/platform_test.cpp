/*
 * Runs the engine through its platform layer, first headless and then in an SDL window. Headless
 * tests inject touches straight into the input system, while window tests push SDL events that
 * reach it when the window pumps its queue. Both routes end in the same step, which turns touches
 * into button clicks on a demo scene. Window tests are skipped where no window with GL can be
 * opened. The last test feeds made-up frame times to the statistics and needs neither engine nor
 * window.
 */
#include <gtest/gtest.h>

// Has to come before SDL.h, which on some platforms otherwise renames main to SDL_main.
#define SDL_MAIN_HANDLED 1
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/gl.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/input/input.h"
#include "engine/reflect/type.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_types.h"
#include "engine/platform/platform.h"
#include "engine/screen/screen.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/demo_scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// The second setup on the same engine replaces the default 1080 by 1920 screen. Three frames of a
// full scene must then leave the draw call count at zero, and a capture must fail with a message
// that says why.
TEST(Headless, TheScreenTakesTheConfiguredSizeAndNothingDraws) {
  Engine engine;
  SetupHeadless(engine);
  EXPECT_EQ(GetScreen(engine).Width(), 1080);
  EXPECT_EQ(GetScreen(engine).Height(), 1920);
  SetupHeadless(engine, {720, 1280, 320});
  EXPECT_EQ(GetScreen(engine).Size(), Vec2(720, 1280));
  EXPECT_FLOAT_EQ(GetScreen(engine).Dpi(), 320);
  BuildDemoScene(engine);
  engine.StepFrames(3, 1.0f / 60.0f);
  EXPECT_FALSE(GetRenderSystem(engine).HasGraphics());
  EXPECT_EQ(GetRenderSystem(engine).Stats().drawCalls, 0);
  ImageData img;
  std::string error;
  EXPECT_FALSE(CaptureScreen(engine, img, &error));
  EXPECT_NE(error.find("headless"), std::string::npos);
}

// Began and Ended are both queued before a single step, so a tap that starts and finishes within
// one frame must still count as one click.
TEST(Headless, AnInjectedTapClicksTheDemoButtonWithoutAWindow) {
  Engine engine;
  SetupHeadless(engine);
  DemoScene demo = BuildDemoScene(engine);
  int clicks = 0;
  demo.button->onClick.AddListener([&] { ++clicks; });
  engine.Step(1.0f / 60.0f);
  Vec2 centre(demo.button->GetNode()->Position());
  GetInput(engine).InjectTouch(0, TouchPhase::Began, centre);
  GetInput(engine).InjectTouch(0, TouchPhase::Ended, centre);
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(clicks, 1);
  // The listener added above only counts, so this text comes from the demo's own wiring and shows
  // that both listeners ran.
  EXPECT_EQ(demo.title->text, "CLICKS: 1");
}

TEST(Headless, TheDemoSceneFileLoadsWithItsLookAndItsButtonWiredInData) {
  // The registry is shared by the whole process. The types have to be registered before Finalize,
  // and both come before the scene file is loaded, since its components are found through them.
  reflect::RegisterUiTypes(reflect::Registry::Get());
  std::string error;
  ASSERT_TRUE(reflect::Registry::Get().Finalize(&error)) << error;
  // Declared before the engine, so it is destroyed after the engine whose scene loader was given
  // it.
  AssetDatabase db(AssetDatabase::ContentRootFromEnvironment());
  Engine engine;
  InstallSceneLoader(engine, db);
  SetupHeadless(engine);
  Scene* scene = engine.Scenes().LoadSceneNow("Demo", LoadMode::Single, &error);
  ASSERT_TRUE(scene) << error;
  engine.Step(1.0f / 60.0f);
  ASSERT_TRUE(GetRenderSettings(engine).Skybox());
  EXPECT_TRUE(GetRenderSettings(engine).fog.enabled);
  EXPECT_TRUE(Camera::Main(engine));
  Node* button = scene->Find("Canvas/PlayButton");
  ASSERT_TRUE(button);
  Vec2 centre(button->Position());
  // 540 is half of the default headless width of 1080, so the button sits in the middle of the
  // screen.
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 320, 1e-3f);
  GetInput(engine).InjectTouch(0, TouchPhase::Began, centre);
  GetInput(engine).InjectTouch(0, TouchPhase::Ended, centre);
  engine.Step(1.0f / 60.0f);
  // No listener is added in this test; the title changes through the call stored in the scene
  // file.
  EXPECT_EQ(scene->Find("Canvas/Title")->GetComponent<Text>()->text, "GO!");
}

// A real window through SDL's offscreen driver (set by the test's environment).
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    def.width = 270;
    def.height = 480;
    // Without vsync, Present does not hold each test frame back for a display refresh.
    def.vsync = false;
    std::string error;
    if (!window.Open(engine, def, &error)) RS_SKIP_WITHOUT_GL("no window with GL: " << error);
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards
  // from the top. SDL_PushEvent copies the event, so the local may go out of scope; input sees it
  // only after the next PumpEvents.
  void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // Events are pumped first so that this very step sees them, and Present comes last to show what
  // the step drew.
  void Frame() {
    window.PumpEvents();
    engine.Step(1.0f / 60.0f);
    window.Present();
  }

  Engine engine;
  WindowDef def;
  Window window;  // after the engine: closes first
};

TEST_F(WindowTest, SdlFingersAndTheMouseArriveAsTouchesWithTheOriginAtTheBottomLeft) {
  const Screen& screen = GetScreen(engine);
  EXPECT_EQ(screen.Width(), window.PixelWidth());
  EXPECT_TRUE(screen.HasGraphics());
  Input& input = GetInput(engine);
  PushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.1f);  // near the top of the window
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  // SDL's finger id 77 is mapped to the lowest free engine finger, 0.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(input.GetTouch(0).position.x, 0.25f * float(screen.Width()), 0.01f);
  // The y axis is flipped: 0.1 down from the top is 0.9 up from the bottom, or 432 on a screen 480
  // high.
  EXPECT_NEAR(input.GetTouch(0).position.y, 0.9f * float(screen.Height()), 0.01f);

  // The mouse takes the next free finger while the first is down.
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  down.button.y = 20;
  SDL_PushEvent(&down);
  PushFinger(SDL_FINGERUP, 77, 0.25f, 0.1f);
  Frame();
  // The lifted finger is still listed in the frame that ends it, so it keeps 0 and the mouse gets
  // 1.
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Began);
  // The click is 20 below the top edge, so at a height of 480 it lands at 460, above the bound of
  // 455.
  EXPECT_GT(input.FindTouch(1)->position.y, float(screen.Height()) - 25);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(WindowTest, TheDemoDrawsItsSceneAndButtonAndATouchOnTheButtonClicksIt) {
  DemoScene demo = BuildDemoScene(engine);
  int clicks = 0;
  demo.button->onClick.AddListener([&] { ++clicks; });
  for (int i = 0; i < 3; ++i) Frame();

  const std::string path = (std::filesystem::temp_directory_path() / "rs_demo_screenshot.png").string();
  // A file left by an earlier run could otherwise pass for this run's screenshot.
  std::remove(path.c_str());
  // The steps of Frame are spelled out so that the screenshot falls between drawing and Present.
  // OpenGL does not promise what the back buffer holds after a swap.
  window.PumpEvents();
  engine.Step(1.0f / 60.0f);
  std::string error;
  ASSERT_TRUE(SaveScreenshot(engine, path, &error)) << error;
  window.Present();
  ImageData shot;
  ASSERT_TRUE(LoadImageFile(path, shot, &error)) << error;
  ASSERT_EQ(shot.width, window.PixelWidth());
  ASSERT_EQ(shot.height, window.PixelHeight());

  // Not blank: the sky, the ground and the primitives give many colours.
  int distinct = 0;
  // One flag for each 12-bit colour key, made of the top four bits of each channel. The colour
  // 245, 117, 26 gives 15, 7 and 1, so key 15 * 256 + 7 * 16 + 1 = 3953. Dropping the low bits
  // keeps tiny shade differences from counting as new colours.
  std::vector<bool> seen(1 << 12);
  for (int y = 0; y < shot.height; y += 4)
    for (int x = 0; x < shot.width; x += 4) {
      const uint8_t* p = shot.At(x, y);
      int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
      if (!seen[size_t(key)]) seen[size_t(key)] = true, ++distinct;
    }
  EXPECT_GT(distinct, 20);

  // The button's colour fills its rectangle (left of the label).
  Vec3 corners[4];
  auto* rect = demo.button->GetNode()->GetComponent<RectTransform>();
  rect->GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 2 the top right. A button from x = 100 to 200 would be
  // sampled at 106, halfway up.
  int sx = int(corners[0].x + (corners[2].x - corners[0].x) * 0.06f);
  int sy = int((corners[0].y + corners[2].y) * 0.5f);
  const uint8_t* p = shot.PixelFromBottom(sx, sy);
  EXPECT_NEAR(p[0], 245, 6);
  EXPECT_NEAR(p[1], 117, 6);
  EXPECT_NEAR(p[2], 26, 6);
  const uint8_t* above = shot.PixelFromBottom(sx, int(corners[2].y) + 4);
  // The fill check allows at most 3 * 6 = 18 of summed difference, so more than 40 cannot be the
  // fill: the colour ends at the button's top edge.
  EXPECT_GT(std::abs(int(above[0]) - 245) + std::abs(int(above[1]) - 117) + std::abs(int(above[2]) - 26), 40);

  // A finger on the button, through SDL's event queue like a real one.
  const float nx = (corners[0].x + corners[2].x) * 0.5f / float(shot.width);
  // Turns a height in pixels from the bottom back into SDL's fraction from the top: 120 of 480
  // becomes 0.75.
  const float ny = 1 - (corners[0].y + corners[2].y) * 0.5f / float(shot.height);
  PushFinger(SDL_FINGERDOWN, 5, nx, ny);
  Frame();
  PushFinger(SDL_FINGERUP, 5, nx, ny);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(demo.title->text, "CLICKS: 1");
  std::remove(path.c_str());
}

TEST(RunWindowed, RunsTheFramesAndSavesTheLastOneAsAPng) {
  Engine engine;
  BuildDemoScene(engine);
  engine.GetTime().targetFrameRate = 120;
  WindowDef def;
  def.width = 180;
  def.height = 320;
  def.vsync = false;
  const std::string path = (std::filesystem::temp_directory_path() / "rs_runwindowed.png").string();
  std::remove(path.c_str());
  int rc = RunWindowed(engine, def, 4, path);
  // Return code 1 is taken as no window with GL; any other nonzero code fails the test.
  if (rc == 1) RS_SKIP_WITHOUT_GL("no window with GL here");
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(engine.GetTime().frameCount, 4u);
  ImageData img;
  ASSERT_TRUE(LoadImageFile(path, img));
  EXPECT_EQ(img.width, 180);
  EXPECT_EQ(img.height, 320);
  std::remove(path.c_str());
}

// The statistics name what the frames drew: draw calls, triangles and the fragments the
// driver counted for them, besides the processor time and the frame-rate wait.
TEST(RunWindowed, StatisticsCountTheDrawnFramesDrawCallsTrianglesAndFragments) {
  Engine engine;
  BuildDemoScene(engine);
  engine.GetTime().targetFrameRate = 30;
  WindowDef def;
  def.width = 180;
  def.height = 320;
  def.vsync = false;
  def.printStats = true;
  def.frameRateCap = 0;  // over the game's 30: these frames do not wait
  testing::internal::CaptureStdout();
  // The warm-up frames are left out of the statistics, so ten more are run to give the "10 frames"
  // looked for below.
  const int rc = RunWindowed(engine, def, FrameTimeStats::kWarmupFrames + 10);
  // Ends the capture before the skip below can return, so stdout is restored on either path.
  const std::string out = testing::internal::GetCapturedStdout();
  if (rc == 1) GTEST_SKIP() << "no window with GL here";
  ASSERT_EQ(rc, 0);
  int calls = 0, triangles = 0;
  double overdraw = 0;
  const size_t draw = out.find("window draw: ");
  ASSERT_NE(draw, std::string::npos) << out;
  // The starred conversions read the maxima without storing or counting them, so a full match
  // returns 3.
  ASSERT_EQ(std::sscanf(out.c_str() + draw,
                        "window draw: draw calls median %d, max %*d; triangles median %d, max %*d; "
                        "overdraw median %lf",
                        &calls, &triangles, &overdraw),
            3)
      << out;
  EXPECT_GT(calls, 0);
  EXPECT_GT(triangles, 0);
  EXPECT_GT(overdraw, 0.5) << "the demo's background covers the screen";
  EXPECT_NE(out.find("window cpu: main thread ms a frame"), std::string::npos) << out;
  EXPECT_NE(out.find("window stats: 10 frames"), std::string::npos) << out;
}

}  // namespace

TEST(FrameTimeStats, LeaveOutTheWarmUpAndReadTheMedianAndTheTail) {
  using engine::ComputeFrameTimeStats;
  using engine::FrameTimeStats;
  EXPECT_EQ(ComputeFrameTimeStats({}, 0.1).frames, 0);
  // Were these one-second frames counted, the maximum would be 1.0 and not 0.050.
  std::vector<double> t(FrameTimeStats::kWarmupFrames, 1.0);  // a slow start-up, left out
  for (int i = 0; i < 98; ++i) t.push_back(0.010);
  t.push_back(0.050);  // two slow frames in a hundred: the 99th percentile is slow
  t.push_back(0.050);
  FrameTimeStats st = ComputeFrameTimeStats(t, 0.12);
  EXPECT_EQ(st.frames, 100);
  EXPECT_DOUBLE_EQ(st.median, 0.010);
  EXPECT_DOUBLE_EQ(st.max, 0.050);
  EXPECT_DOUBLE_EQ(st.p99, 0.050);
  // The rate is frames over total time: 98 * 0.010 + 2 * 0.050 = 1.08 seconds, about 92.6 a
  // second, where the median alone would suggest 100.
  EXPECT_NEAR(st.fps, 100 / (0.98 + 0.10), 1e-9);
  EXPECT_DOUBLE_EQ(st.firstFrame, 0.12);
}
