/*
 * Saves a numbered picture of the drawn frame at steps of game time, from one hook at the end of
 * the frame whose shared Series holds the next due time and the count.
 */
#include "app/screenshot_series.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace app {

void InstallScreenshotSeries(engine::Engine& engine, float everySeconds, const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Series {
    float next;
    int taken = 0;
  };
  auto series = std::make_shared<Series>(Series{everySeconds});
  // After drawing, before the frame is shown: the back buffer holds this frame.
  engine.AddPhaseHook(
      engine::Phase::FrameEnd, 2000,
      [&engine, series, everySeconds, dir](float) {
        const float now = engine.GetTime().time;
        if (now < series->next) return;
        // Counted from now, not from the due time, so a long frame brings no burst: at 5 s apart,
        // a shot at 5.2 makes the next due at 10.2.
        series->next = now + everySeconds;
        std::string scene = "menu";
        for (engine::Scene* s : engine.Scenes().LoadedScenes())
          if (s->Name() != "Main" && s->Name() != "Splash" && s->Name() != "Empty") scene = s->Name();
        // The number rises even when saving fails; a time of 10.2 prints as 010.2.
        const std::string file = (dir / fmt::format("{}-{:03d}-{:05.1f}s.png", scene, ++series->taken, now)).string();
        std::string error;
        if (engine::SaveScreenshot(engine, file, &error)) engine::log::Info("screenshot {}", file);
        else engine::log::Error("screenshot {}: {}", file, error);
      },
      "screenshot series");
}

}  // namespace app
