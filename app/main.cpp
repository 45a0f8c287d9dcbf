// railstrike: the game executable.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/autoplay.h"
#include "app/stage.h"
#include "app/content_root.h"
#include "app/physics_demo.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/validate.h"
#include "game/content_checks.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/demo_scene.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"
#include "game/waypoints/run_trace.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  bool headless = false;
  int frames = 0;
  float frameTime = 1.0f / 65.0f;
  std::string dataDir;
  std::string contentDir;
  uint64_t seed = 1;
  std::string logLevel = "info";
  bool resetProgress = false;
  bool quiet = false;
  bool autoplay = false;
  bool idle = false;
  bool trace = false;
  std::string scene;
  std::string screenshot;
  std::string stage;
  bool fullscreen = false;
  int width = 540, height = 960;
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

// Sets up the game (or a single scene) on `engine`; false if there is nothing to run.
bool Start(engine::Engine& engine, engine::AssetDatabase& db, const Options& o) {
  InstallSettings(engine, o);
  Game::BootOptions boot;
  boot.trace = o.headless && !o.quiet;
  if (!o.scene.empty()) {
    if (!fs::exists(db.ContentRoot() / engine::AssetDatabase::ScenePath(o.scene))) {
      if (o.scene == "Demo") {
        engine::BuildDemoScene(engine);
        return true;
      }
      std::fprintf(stderr, "--scene: no scene '%s' in %s\n", o.scene.c_str(), db.ContentRoot().string().c_str());
      return false;
    }
    boot.firstScene = o.scene;
  }
  Game::Boot(engine, db, boot);
  if (o.trace || (o.headless && !o.quiet)) Game::EnableRunTrace(engine);
  // Headless runs have no player but the bot, so it plays unless asked not to.
  if (!o.stage.empty()) {
    if (!app::InstallStage(engine, o.stage)) {
      std::fprintf(stderr, "--stage: no stage '%s' (menu, battle, win, lose)\n", o.stage.c_str());
      return false;
    }
  } else if (o.autoplay || (o.headless && !o.idle)) {
    app::InstallAutoplay(engine);
  }
  return true;
}

int RunHeadless(const Options& o, const fs::path& content) {
  engine::AssetDatabase db(content);  // before the engine: components point at assets
  engine::EngineDef def;
  def.seed = o.seed;
  engine::Engine engine(def);
  engine::SetupHeadless(engine);
  if (!Start(engine, db, o)) return 2;
  int frames = o.frames > 0 ? o.frames : 1560;  // 24 s: the first level's whole chain
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Step(o.frameTime);
  const auto& t = engine.GetTime();
  std::string scenes;
  for (engine::Scene* s : engine.Scenes().LoadedScenes()) scenes += (scenes.empty() ? "" : ", ") + s->Name();
  std::printf("railstrike headless: %llu frames, %.3f s of game time, scenes loaded: %s\n",
              static_cast<unsigned long long>(t.frameCount), t.time, scenes.empty() ? "none" : scenes.c_str());
  return 0;
}

int RunWindow(const Options& o, const fs::path& content) {
  engine::AssetDatabase db(content);
  engine::EngineDef def;
  def.seed = o.seed;
  engine::Engine engine(def);
  if (!Start(engine, db, o)) return 2;
  engine::WindowDef window;
  window.fullscreen = o.fullscreen;
  window.width = o.width;
  window.height = o.height;
  return engine::RunWindowed(engine, window, o.frames, o.screenshot);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Railstrike: a first-person action game for phones"};
  Options o;
  std::string validateDir;
  std::string demo;
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time");
  app.add_option("--frames", o.frames, "Frames to run, then exit (headless default 1560; window: until closed)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", o.frameTime, "Fixed frame time in seconds for headless runs")->check(CLI::PositiveNumber);
  app.add_option("--data-dir", o.dataDir, "Folder of the stored settings (default $XDG_DATA_HOME/railstrike)");
  app.add_option("--content", o.contentDir, "Content folder (default: ./content or the one beside the build)");
  app.add_option("--scene", o.scene, "Open this scene instead of the game (Demo shows the engine)");
  app.add_option("--stage", o.stage, "Drive the first level to a moment and stop there: menu, battle, win or lose");
  app.add_option("--screenshot", o.screenshot, "Save the last frame to this PNG file (window only)");
  app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
  app.add_option("--width", o.width, "Window width")->check(CLI::PositiveNumber);
  app.add_option("--height", o.height, "Window height")->check(CLI::PositiveNumber);
  auto* validate = app.add_option("--validate", validateDir, "Check every content file under DIR (default: the content folder) and exit")
                       ->expected(0, 1);
  app.add_option("--demo", demo, "Run an engine demo headless and print what happened: physics")
      ->check(CLI::IsMember({"physics"}));
  app.add_option("--seed", o.seed, "Seed of the run's random source");
  app.add_flag("--reset-progress", o.resetProgress, "Forget the stored progress before starting");
  app.add_flag("--autoplay", o.autoplay, "Let the bot play, through injected touches only (always on headless)");
  app.add_flag("--idle", o.idle, "Headless: keep the bot's hands off (the game waits in the menu)");
  app.add_flag("--trace", o.trace, "Print the level run (waypoints, states, times); on by default headless");
  app.add_flag("--quiet", o.quiet, "Headless: print only the summary, not the flow of the run");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error, critical or off");
  CLI11_PARSE(app, argc, argv);

  engine::log::Level level;
  if (!engine::log::ParseLevel(o.logLevel, level)) {
    std::fprintf(stderr, "--log-level: unknown level '%s'\n", o.logLevel.c_str());
    return 2;
  }
  engine::log::SetLevel(level);

  if (demo == "physics") return RunPhysicsDemo(o.frames > 0 ? o.frames : 600);

  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  fs::path content = app::ResolveContentRoot(o.contentDir, argv[0]);

  if (*validate) {
    fs::path dir = validateDir.empty() ? content : fs::path(validateDir);
    if (!fs::is_directory(dir)) {
      std::fprintf(stderr, "--validate: %s is not a folder\n", dir.string().c_str());
      return 2;
    }
    // Persistent values read the store as they load; a throwaway one keeps real progress untouched.
    engine::SettingsStore scratch;
    Data::SaveData::SetStore(&scratch);
    int errors = engine::ValidateContent(dir, std::cout, &Game::RegisterGameTypes);
    errors += Game::CheckGameContent(dir, std::cout);
    Data::SaveData::SetStore(nullptr);
    return errors == 0 ? 0 : 1;
  }
  if (content.empty()) {
    std::fprintf(stderr, "no content folder found: pass --content DIR or set RAILSTRIKE_CONTENT_DIR\n");
    return 2;
  }
  return o.headless ? RunHeadless(o, content) : RunWindow(o, content);
}
