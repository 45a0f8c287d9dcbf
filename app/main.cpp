// railstrike: the game executable.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/settings_store.h"

namespace {

struct Options {
  bool headless = false;
  int frames = 0;
  float frameTime = 1.0f / 65.0f;
  std::string dataDir;
  uint64_t seed = 1;
  std::string logLevel = "info";
  bool resetProgress = false;
};

// The stored settings live in the data folder for the whole run.
void InstallSettings(engine::Engine& engine, const Options& o) {
  auto file = engine::ResolveDataDirectory(o.dataDir) / engine::kSettingsFileName;
  auto& store = engine.AddService<engine::SettingsStore>(file);
  if (o.resetProgress) {
    store.DeleteAll();
    engine::log::Info("progress reset in {}", file.string());
  }
}

int RunHeadless(const Options& o) {
  engine::EngineDef def;
  def.seed = o.seed;
  engine::Engine engine(def);
  InstallSettings(engine, o);
  engine.Scenes().CreateScene("Main");
  int frames = o.frames > 0 ? o.frames : 650;
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Step(o.frameTime);
  const auto& t = engine.GetTime();
  std::printf("railstrike headless: %llu frames, %.3f s of game time, %zu scene(s) loaded\n",
              static_cast<unsigned long long>(t.frameCount), t.time, engine.Scenes().SceneCount());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Railstrike: a first-person action game for phones"};
  Options o;
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time");
  app.add_option("--frames", o.frames, "Number of frames to run, then exit (headless default 650)")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", o.frameTime, "Fixed frame time in seconds for headless runs")->check(CLI::PositiveNumber);
  app.add_option("--data-dir", o.dataDir, "Folder of the stored settings (default $XDG_DATA_HOME/railstrike)");
  app.add_option("--seed", o.seed, "Seed of the run's random source");
  app.add_flag("--reset-progress", o.resetProgress, "Forget the stored progress before starting");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error, critical or off");
  CLI11_PARSE(app, argc, argv);

  engine::log::Level level;
  if (!engine::log::ParseLevel(o.logLevel, level)) {
    std::fprintf(stderr, "--log-level: unknown level '%s'\n", o.logLevel.c_str());
    return 2;
  }
  engine::log::SetLevel(level);
  return RunHeadless(o);
}
