// One frame of a busy scene at 1080x1920 in an offscreen GL window: 2,000 lit,
// fogged meshes under a sky, 300 particles and 200 interface elements, drawn
// and finished (glFinish) each iteration. Prints the GL renderer first.
//
//   render_bench [--screenshot=FILE] [benchmark flags]
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Measures complete frames of one fixed scene, with and without instancing and the interface. main
// opens the window, builds BusyScene once and registers three benchmarks that all go through
// Frame. The benchmark callbacks receive only their state, so Frame reaches the engine and the
// canvas through globals. The canvas is declared ahead of its definition because Build has to set
// it. The window must stay open until the last benchmark has run, since each frame draws into its
// GL context.
extern Node* g_canvas;

// Owns the materials and the sky, while renderers and render settings hold plain pointers to them.
// It must therefore stay alive and in place as long as frames are drawn.
struct BusyScene {
  Material materials[6];
  SkyMaterial sky;

  void Build(Engine& engine) {
    Scene* s = engine.Scenes().CreateScene("Bench");
    const Color colors[6] = {{0.9f, 0.25f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1},
                             {0.4f, 0.8f, 0.35f, 1}, {0.7f, 0.3f, 0.85f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    for (int i = 0; i < 6; ++i) materials[i].color = colors[i];
    RenderSettings& rs = GetRenderSettings(engine);
    rs.SetSkybox(&sky);
    // Fog takes the sky's horizon colour, so far meshes fade into the background.
    rs.fog = {true, sky.horizonColor, 40, 120};

    Node* cam = s->CreateNode("cam");
    cam->SetTag(Camera::kMainCameraTag);
    cam->SetLocalPosition({0, 40, -22});
    cam->SetLocalEulerAngles({48, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 200;
    s->CreateNode("sun")->AddComponent<Light>()->GetNode()->SetLocalEulerAngles({50, -30, 0});

    // 2,000 meshes on a field the camera sees whole, mostly cubes as a level is.
    for (int i = 0; i < 2000; ++i) {
      Node* n = s->CreateNode("m");
      int row = i / 25, col = i % 25;
      // Rows of 25 are centred on x = 0, from -10.8 to 10.8, and 80 rows run from z = 2 to 73.1,
      // inside the far plane of 200. Heights cycle through 0.5, 0.9 and 1.3.
      n->SetLocalPosition({float(col) * 0.9f - 10.8f, 0.5f + float(i % 3) * 0.4f, float(row) * 0.9f + 2});
      n->SetLocalEulerAngles({0, float(i * 37 % 360), 0});
      auto* r = n->AddComponent<MeshRenderer>();
      // Of every ten meshes seven are cubes, two spheres and one a cylinder: 1,400, 400 and 200 in
      // all.
      r->mesh = i % 10 < 7 ? MeshKind::Cube : i % 10 < 9 ? MeshKind::Sphere : MeshKind::Cylinder;
      r->material = &materials[i % 6];
    }
    // Three effects that keep 100 particles each alive.
    for (int k = 0; k < 3; ++k) {
      Node* n = s->CreateNode("fx");
      n->SetLocalPosition({float(k) * 6 - 6, 3, 20});
      n->SetLocalEulerAngles({-90, 0, 0});
      auto* ps = n->AddComponent<ParticleSystem>();
      // 100 particles a second, each living 1 s, hold the count at about 100, which is also the
      // maximum. Change one of the three and the total of 300 changes.
      ps->emissionRate = 100;
      ps->startLifetime = {1, 1};
      ps->maxParticles = 100;
      ps->startSize = {0.4f, 0.6f};
      ps->startColor = {1, 0.7f, 0.2f, 1};
      ps->endColor = {1, 0.2f, 0.1f, 0};
    }
    // 200 interface elements: 120 images, 50 texts, 30 buttons.
    Node* canvas = g_canvas = s->CreateNode("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    for (int i = 0; i < 200; ++i) {
      Node* n = canvas->CreateChild("e");
      auto* rt = n->AddComponent<RectTransform>();
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetSizeDelta({120, 60});
      // Eight columns 130 apart and 25 rows 66 apart leave gaps between elements of 120 x 60, so
      // none covers another.
      rt->SetAnchoredPosition({80 + float(i % 8) * 130, 200 + float(i / 8) * 66});
      if (i < 120) {
        auto* img = n->AddComponent<Image>();
        img->color = colors[i % 6];
        // Every fourth image, 30 of the 120, is partly filled, so the frame has both kinds.
        if (i % 4 == 0) {
          img->type = ImageType::Filled;
          img->fillAmount = 0.7f;
        }
      } else if (i < 170) {
        auto* t = n->AddComponent<Text>();
        // The number makes each text different, from Score 120 to Score 169.
        t->text = "Score " + std::to_string(i);
        t->fontSize = 28;
        t->alignment = TextAnchor::MiddleCenter;
      } else {
        n->AddComponent<Image>()->color = {0.96f, 0.46f, 0.1f, 1};
        n->AddComponent<Button>();
      }
    }
  }
};

Engine* g_engine = nullptr;
Node* g_canvas = nullptr;

// Sets both switches on every call, because the previous benchmark leaves its own settings in the
// shared engine.
void Frame(benchmark::State& state, bool instancing, bool withInterface = true) {
  RenderSystem& r = GetRenderSystem(*g_engine);
  r.SetInstancing(instancing);
  g_canvas->SetActive(withInterface);
  for (int i = 0; i < 3; ++i) g_engine->Step(1.0f / 60.0f);  // particles up to speed, atlases built
  // Waits for the warm-up frames to finish drawing, so their work does not run into the first
  // timed frame.
  glFinish();
  for (auto _ : state) {
    g_engine->Step(1.0f / 60.0f);
    // GL calls can return before the drawing is done. Without this wait the loop would mostly time
    // the handing over of commands.
    glFinish();
  }
  const RenderStats& s = r.Stats();
  // A rate counter is divided by the elapsed time, so the iteration count comes out as frames per
  // second. The counters below are plain values read once after the loop.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["meshes"] = s.meshInstances;
  state.counters["particles"] = s.particles;
  state.counters["uiTriangles"] = s.overlayTriangles;
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a driver already set in the environment. This has to come before the window
  // is opened.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string screenshot;
  // 13 is the length of "--screenshot=", so the rest of the argument is the file name.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) screenshot = argv[i] + 13;

  Engine engine;
  g_engine = &engine;
  WindowDef def;
  def.width = 1080;
  def.height = 1920;
  // With vsync on, frame times could be held to the display's refresh rate.
  def.vsync = false;
  Window window;
  std::string error;
  if (!window.Open(engine, def, &error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  // glGetString needs a current GL context, so this can only come after Open has succeeded.
  std::printf("GL_RENDERER: %s\nGL_VERSION: %s\nframebuffer: %dx%d\n", window.RendererName().c_str(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), window.PixelWidth(), window.PixelHeight());
  BusyScene scene;
  scene.Build(engine);
  if (!screenshot.empty()) {
    // Ten frames, a sixth of a second, let the particles start before the picture is taken. A
    // failed save is reported but does not stop the benchmarks.
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    if (!SaveScreenshot(engine, screenshot, &error)) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
  }

  // Real time is used because processor time can leave out the wait for the GPU in glFinish. At
  // least 2 s per benchmark steadies the average.
  benchmark::RegisterBenchmark("Frame/instanced", [](benchmark::State& s) { Frame(s, true); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2);
  benchmark::RegisterBenchmark("Frame/oneCallPerMesh", [](benchmark::State& s) { Frame(s, false); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2);
  // The same frame without the interface, to tell the scene's share from the interface's.
  benchmark::RegisterBenchmark("Frame/instanced/sceneOnly", [](benchmark::State& s) { Frame(s, true, false); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window.Close();
  return 0;
}
