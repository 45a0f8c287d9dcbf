// railstrike: the game executable.
#include <CLI/CLI.hpp>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include <fmt/core.h>

#include "game/bot/autoplay.h"
#include "app/cli_checks.h"
#include "app/level_start.h"
#include "app/preview.h"
#include "app/hot_reload.h"
#include "app/record_replay.h"
#include "app/soak.h"
#include "app/balance_command.h"
#include "app/screenshot_series.h"
#include "app/stage.h"
#include "app/wiring_command.h"
#include "app/content_root.h"
#include "app/physics_demo.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/validate.h"
#include "game/content_checks.h"
#include "game/level_checks.h"
#include "engine/core/log.h"
#include "engine/core/profiler.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/reflect/json_schema.h"
#include "engine/reflect/type.h"
#include "engine/reflect/type_listing.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/demo_scene.h"
#include "game/kit/adverts.h"
#include "engine/ui/profiler_overlay.h"
#include "game/flow/game_manager.h"
#include "game/flow/state_machine.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"
#include "game/sound/sound_cues.h"
#include "game/foundation/helpers/run_trace.h"

namespace {

namespace fs = std::filesystem;

// What the window module calls in the engine and nothing here calls: kept so the linker takes it in.
[[maybe_unused]] __attribute__((used))
const void* const kWindowModuleNeeds[] = {reinterpret_cast<const void*>(&engine::SaveScreenshot)};

// As early as the app can read a clock: the window's time to its first frame counts from here.
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();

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
  bool fixedFrameTime = false;  // --frame-time given: window runs step it too
  bool profile = false;
  bool stats = false;
  int fpsCap = -1;         // -1: the game's own frame rate
  bool inspector = false;  // window: open with the inspector shown (F1 toggles it)
  std::string inspect;     // ... showing this node
  float renderScale = 1;
  std::string record;
  std::string replay;
  int soakLevels = 0;
  std::string weapon;  // the bot's one weapon; empty: each enemy's weakness
  std::string level;   // --level (or --scene of a level scene): a number from 1 or a scene name
  app::LevelStart levelStart;
  bool saveProgress = false;                        // --level writes the chosen level to the stored progress
  std::string expect;                               // headless: "win" or "lose", checked at the end
  std::string preview;                              // window: this level under a free camera, its logic drawn
  bool debugAds = false;                            // adverts show a placeholder instead of answering "not available"
  std::shared_ptr<const app::Recording> recording;  // read from `replay`
  std::string skill = "expert";                     // the bot's
  float screenshotEvery = 0;                        // window: save a frame every so many game seconds ...
  std::string screenshotDir;                        // ... into this folder
  float volume = -1;                                // given: stored as the player's sound volume
  bool mute = false, unmute = false;
};

// The stored value of the level counter (content/data/bank.json#currentLevel).
constexpr const char* kLevelCounterKey = "currentLevel";

// The stored settings live in the data folder for the whole run. A run started at a
// chosen level plays on a store in memory, so the stored progress stays as it was,
// unless --save-progress asks for the level to be stored.
void InstallSettings(engine::Engine& engine, const Options& o) {
  auto file = engine::ResolveDataDirectory(o.dataDir) / engine::kSettingsFileName;
  const bool chosen = o.levelStart.index >= 0;
  auto& store = chosen && !o.saveProgress ? engine.AddService<engine::SettingsStore>()
                                          : engine.AddService<engine::SettingsStore>(file);
  if (o.resetProgress) {
    store.DeleteAll();
    engine::log::Info("progress reset in {}", file.string());
  }
  // The player's sound, kept like the in-game M key keeps it.
  if (o.volume >= 0) store.SetFloat(Game::SoundCues::kVolumeKey, o.volume);
  if (o.mute || o.unmute) store.SetInt(Game::SoundCues::kMutedKey, o.mute ? 1 : 0);
  if (o.volume >= 0 || o.mute || o.unmute) store.Save();
  if (chosen) {
    store.SetInt(kLevelCounterKey, o.levelStart.index);
    engine::log::Info("starting at level {} ({}){}", o.levelStart.index + 1, o.levelStart.scene,
                      o.saveProgress ? ", stored as the progress" : "; the stored progress is left as it was");
  }
}

// Sets up the game (or a single scene) on `engine`; false if there is nothing to run.
bool Start(engine::Engine& engine, engine::AssetDatabase& db, Options& o) {
  if (!o.level.empty() && !o.levelStart.listed) {
    std::string error;
    if (!app::AddUnlistedLevel(db, db.ContentRoot(), o.levelStart, error)) {
      std::fprintf(stderr, "--level: %s\n", error.c_str());
      return false;
    }
  }
  InstallSettings(engine, o);
  Game::BootOptions boot;
  boot.trace = o.headless && !o.quiet;
  if (!o.scene.empty()) {
    if (!fs::exists(db.ContentRoot() / engine::AssetDatabase::ScenePath(o.scene))) {
      if (o.scene == "Demo") {
        engine::InstallSceneLoader(engine, db);  // its texts' font comes from the content folder found
        engine::BuildDemoScene(engine);
        return true;
      }
      std::fprintf(stderr, "--scene: no scene '%s' in %s\n", o.scene.c_str(), db.ContentRoot().string().c_str());
      return false;
    }
    boot.firstScene = o.scene;
  }
  Game::Boot(engine, db, boot);
  Kit::Adverts::Of(engine).SetDebugMode(o.debugAds);
  if (o.trace || (o.headless && !o.quiet)) Game::EnableRunTrace(engine);
  if (o.recording) {
    app::AttachReplay(engine, o.recording);  // the recorded hands play, the bot's included
    if (o.headless && !o.idle) Game::Bot::InstallAutoWeaponChoice(engine);  // its weapon picks are not touches
    return true;
  }
  // Headless runs have no player but the bot, so it plays unless asked not to.
  if (!o.stage.empty()) {
    app::InstallStage(engine, o.stage);  // the name was checked with the flags
  } else if (!o.preview.empty()) {
    app::InstallPreview(engine);
  } else if (o.autoplay || (o.headless && !o.idle)) {
    Game::Bot::AutoplayOptions options;
    options.onlyWeapon = o.weapon;
    Game::Bot::Skill::ByName(o.skill, options.skill);  // the name was checked with the flags
    options.seed = o.seed;
    Game::Bot::InstallAutoplay(engine, options);
  }
  return true;
}

// The game is this long from start to its menu, even on a slow frame: past it, a run
// still without a main scene is stuck, not loading.
constexpr double kTimeToMenu = 10.0;

// Why a headless run did not get where it should, or "" when it did: a scene that
// could not be loaded, nothing loaded, or the game stuck without a state.
std::string WhyStuck(engine::Engine& engine, const Options& o) {
  const auto& failures = engine::SceneLoadFailures(engine);
  if (!failures.empty())
    return fmt::format("{} scene load(s) failed; the first: {}", failures.size(), failures.front());
  if (engine.Scenes().LoadedScenes().empty()) return "no scene is loaded";
  if (!o.scene.empty()) return {};  // a single scene: the game's flow is not expected
  auto* manager = Game::GameManager::Instance();
  if (!manager) {
    if (engine.GetTime().time < kTimeToMenu) return {};
    return fmt::format("stuck: after {:.1f} s the game has no game manager (the main scene never came)",
                       engine.GetTime().time);
  }
  if (!manager->stateMachine) return "stuck: the game manager has no state machine";
  auto* runner = manager->stateMachine->Runner();
  if (!runner) return "stuck: the game's state machine was never started";
  if (!runner->CurrentState()) return "stuck: the game's state machine is in no state";
  return {};
}

// Starts recording the run to --record, if asked; false (with the reason printed) if it cannot.
bool StartRecording(engine::Engine& engine, const Options& o, app::Recorder& recorder) {
  if (o.record.empty()) return true;
  std::string error;
  if (!recorder.Open(o.record, o.seed, o.headless ? o.frameTime : 0, error)) {
    std::fprintf(stderr, "--record: %s: %s\n", o.record.c_str(), error.c_str());
    return false;
  }
  recorder.Attach(engine);
  return true;
}

// Ends the recording; false (with the reason printed) when it is not whole.
bool FinishRecording(const Options& o, app::Recorder& recorder, uint64_t frames) {
  std::string error;
  if (recorder.Finish(frames, error)) return true;
  std::fprintf(stderr, "--record: %s: %s\n", o.record.c_str(), error.c_str());
  return false;
}

// The frame profiler's breakdown of the run, on standard output.
void PrintProfile() {
  std::fputs(engine::profile::FormatBreakdown(engine::profile::Breakdown(), engine::profile::FramesCounted()).c_str(),
             stdout);
}

int RunHeadless(Options& o, const fs::path& content) {
  engine::AssetDatabase db(content);  // before the engine: components point at assets
  engine::EngineDef def;
  def.seed = o.recording ? o.recording->seed : o.seed;
  engine::Engine engine(def);
  engine::SetupHeadless(engine);
  if (o.profile) engine::profile::SetSamplePeriod(1);
  app::Recorder recorder;
  if (!StartRecording(engine, o, recorder)) return 2;
  if (!Start(engine, db, o)) return 2;
  // What the last run of a level came to, seen at the end of each frame.
  auto outcome = std::make_shared<std::string>();
  engine.AddPhaseHook(engine::Phase::FrameEnd, 2100, [outcome](float) {
    const Game::GameManager* gm = Game::GameManager::Instance();
    if (!gm) return;
    if (gm->State() == Game::GameManager::GameState::Win) *outcome = "won";
    if (gm->State() == Game::GameManager::GameState::Lose) *outcome = "lost";
  });
  std::shared_ptr<const app::SoakReport> soak;
  if (o.soakLevels > 0) soak = app::InstallSoak(engine, size_t(o.soakLevels), !o.quiet);
  // Asked how a level ends (--expect) and given no frame count: it plays until it ends, for at
  // most three minutes of game time, however long its chain is.
  const bool untilItEnds = !o.expect.empty() && o.frames == 0 && !o.recording && !soak;
  uint64_t frames = o.recording    ? o.recording->frames
                    : o.frames > 0 ? uint64_t(o.frames)
                    : soak         ? uint64_t(o.soakLevels) * 4000  // a level's chain is about 1,300 frames
                    : untilItEnds  ? uint64_t(180.0 / o.frameTime)
                                   : 1560;  // 24 s: the first level's whole chain
  size_t cursor = 0;
  for (uint64_t i = 1; i <= frames && !engine.QuitRequested(); ++i) {
    engine.Step(o.recording ? app::FrameTimeOf(*o.recording, i, cursor) : o.frameTime);
    if (untilItEnds && !outcome->empty()) break;
  }
  const bool recorded = FinishRecording(o, recorder, engine.GetTime().frameCount);
  const auto& t = engine.GetTime();
  std::string scenes;
  for (engine::Scene* s : engine.Scenes().LoadedScenes()) scenes += (scenes.empty() ? "" : ", ") + s->Name();
  std::printf("railstrike headless: %llu frames, %.3f s of game time, scenes loaded: %s\n",
              static_cast<unsigned long long>(t.frameCount), t.time, scenes.empty() ? "none" : scenes.c_str());
  if (o.profile) PrintProfile();
  std::string stuck = WhyStuck(engine, o);
  if (soak) {
    const auto& kb = soak->residentKb;
    size_t warm = std::min<size_t>(10, kb.size());  // the first levels fill caches and pools
    size_t lo = SIZE_MAX, hi = 0;
    for (size_t i = warm ? warm - 1 : 0; i < kb.size(); ++i) lo = std::min(lo, kb[i]), hi = std::max(hi, kb[i]);
    std::printf(
        "soak: %zu of %d levels; resident after warm-up (level %zu) %zu KiB, at the end %zu KiB, "
        "range %zu..%zu KiB (%.1f%%)\n",
        soak->levelsDone, o.soakLevels, warm, kb.empty() ? 0 : kb[warm - 1], kb.empty() ? 0 : kb.back(),
        kb.empty() ? 0 : lo, hi, kb.empty() || lo == 0 ? 0.0 : 100.0 * double(hi - lo) / double(lo));
    if (stuck.empty() && soak->levelsDone < size_t(o.soakLevels))
      stuck = fmt::format("soak: only {} of {} levels were played", soak->levelsDone, o.soakLevels);
  }
  if (!stuck.empty()) std::fprintf(stderr, "railstrike headless: %s\n", stuck.c_str());
  if (!recorded) return 4;
  if (!stuck.empty()) return 3;
  // The last line says how the run ended; --expect turns a different end into a failure.
  if (o.scene.empty()) {
    const std::string& end = outcome->empty() ? std::string("neither won nor lost") : *outcome;
    std::printf("railstrike headless: level %s\n", end.c_str());
    const std::string wanted = o.expect == "win" ? "won" : o.expect == "lose" ? "lost" : "";
    if (!wanted.empty() && end != wanted) {
      std::fprintf(stderr, "railstrike headless: expected the level %s, it was %s\n", wanted.c_str(), end.c_str());
      return 4;
    }
  }
  return 0;
}

int RunWindow(Options& o, const fs::path& content) {
  engine::AssetDatabase db(content);
  engine::EngineDef def;
  def.seed = o.seed;
  engine::Engine engine(def);
  app::Recorder recorder;
  if (!StartRecording(engine, o, recorder)) return 2;
  if (!Start(engine, db, o)) return 2;
  if (o.screenshotEvery > 0) app::InstallScreenshotSeries(engine, o.screenshotEvery, o.screenshotDir);
  engine::WindowDef window;
  window.fullscreen = o.fullscreen;
  window.width = o.width;
  window.height = o.height;
  window.printStats = o.stats;
  window.frameRateCap = o.fpsCap;
  if (o.fpsCap == 0) window.vsync = false;  // uncapped means not held to the display either
  window.inspector = o.inspector || !o.inspect.empty();
  window.inspectorSelect = o.inspect;
  window.started = g_started;
  if (o.fixedFrameTime) window.fixedFrameTime = o.frameTime;
  engine::GetRenderSystem(engine).SetRenderScale(o.renderScale);
  engine::InstallProfilerOverlay(engine);  // F3
  app::InstallHotReload(engine, db);       // content edited while the window runs
  if (o.profile) engine::profile::SetSamplePeriod(1);
  // The window lives in a module beside the executable, so headless runs never load SDL.
  std::error_code ec;
  fs::path module = fs::read_symlink("/proc/self/exe", ec).parent_path() / "railstrike_window.so";
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  using RunFn = int (*)(engine::Engine*, const engine::WindowDef*, int, const char*);
  auto run = handle ? reinterpret_cast<RunFn>(dlsym(handle, "railstrike_run_windowed")) : nullptr;
  if (!run) {
    std::fprintf(stderr, "no window support: %s\n", handle ? "railstrike_run_windowed missing" : dlerror());
    return 1;
  }
  int result = run(&engine, &window, o.frames, o.screenshot.c_str());
  if (o.profile) PrintProfile();
  if (!FinishRecording(o, recorder, engine.GetTime().frameCount) && result == 0) return 4;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Railstrike: a first-person action game for phones"};
  Options o;
  std::string validateDir;
  std::string demo;
  std::string typesOf;
  bool markdown = false;
  std::string schemaDir;
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time");
  app.add_option("--frames", o.frames, "Frames to run, then exit (headless default 1560; window: until closed)")
      ->check(app::NumberIn(0, 100000000, "frames", true));
  auto* frameTime = app.add_option("--frame-time", o.frameTime,
                                   "Fixed frame time in seconds (headless default 1/65; given to a window run, every "
                                   "frame steps it: reproducible screenshots)")
                        ->check(app::NumberIn(0.0001, 1, "seconds"));
  app.add_option("--data-dir", o.dataDir, "Folder of the stored settings (default $XDG_DATA_HOME/railstrike)");
  app.add_option("--content", o.contentDir, "Content folder (default: ./content or the one beside the build)");
  app.add_option("--scene", o.scene,
                 "Open this scene instead of the game (Demo shows the engine); a level scene plays under the main "
                 "scene, as --level");
  app.add_option("--preview", o.preview,
                 "Window: show this level (number or name) under a free camera, with its waypoints, jumps, battles, "
                 "enemies' spots and navigation ground drawn")
      ->excludes("--headless");
  app.add_option("--level", o.level,
                 "Start at this level: its number in the level list (from 1) or its scene name; stored progress is "
                 "left as it was");
  app.add_flag("--save-progress", o.saveProgress, "With --level: store the chosen level as the progress")
      ->needs("--level");
  app.add_option("--expect", o.expect,
                 "Headless: play until the level ends (at most 180 s, unless --frames) and exit 4 unless it ends this "
                 "way (win or lose)")
      ->check(CLI::IsMember({"win", "lose"}));
  app.add_option("--stage", o.stage, "Drive the first level to a moment and stop there")
      ->check(CLI::IsMember(app::StageNames()));
  app.add_option("--screenshot", o.screenshot, "Save the last frame to this PNG file (window only)")
      ->excludes("--headless");
  auto* every = app.add_option("--screenshot-every", o.screenshotEvery,
                               "Window: save a frame every SECONDS of game time (with --screenshot-dir)")
                    ->check(app::NumberIn(0.1, 3600, "seconds"));
  app.add_option("--screenshot-dir", o.screenshotDir,
                 "The folder --screenshot-every saves into, one file per frame named after the level")
      ->needs(every);
  every->needs("--screenshot-dir");
  app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
  app.add_option("--width", o.width, "Window width")->check(app::NumberIn(1, 16384, "pixels", true));
  app.add_option("--height", o.height, "Window height")->check(app::NumberIn(1, 16384, "pixels", true));
  auto* validate = app.add_option("--validate", validateDir,
                                  "Check every content file under DIR (default: the content folder) and exit")
                       ->expected(0, 1);
  app.add_option("--skill", o.skill, "How well the bot plays: novice, average or expert (reaction, aim, weapon choice)")
      ->check(CLI::IsMember({"novice", "average", "expert"}));
  int balanceRuns = 0;
  std::string balanceOut = "docs";
  app.add_option("--balance", balanceRuns,
                 "Play every level N times at each of the bot's skills (novice, average, expert) and write the table")
      ->check(app::NumberIn(1, 1000, "runs", true));
  app.add_option("--balance-out", balanceOut, "With --balance: the folder of balance.md and balance.csv (default docs)")
      ->needs("--balance");
  bool wiring = false, dot = false;
  app.add_flag("--wiring", wiring,
               "Print who writes, raises and listens to every shared value and event of the content, and exit");
  app.add_flag("--dot", dot, "With --wiring: print it as a Graphviz graph")->needs("--wiring");
  auto* types =
      app.add_option(
             "--types", typesOf,
             "List the registered types (or the one named) with their fields, kinds, defaults and ranges, and exit")
          ->expected(0, 1);
  app.add_flag("--markdown", markdown, "With --types: write the list as Markdown (docs/types.md)")->needs(types);
  app.add_option("--schema", schemaDir,
                 "Write the JSON Schemas of the content files (asset, scene, template) into DIR and exit");
  app.add_option("--demo", demo, "Run an engine demo headless and print what happened: physics")
      ->check(CLI::IsMember({"physics"}));
  app.add_option("--seed", o.seed, "Seed of the run's random source")->check(app::Unsigned64());
  app.add_flag("--reset-progress", o.resetProgress, "Forget the stored progress before starting");
  app.add_flag("--debug-ads", o.debugAds,
               "Adverts are always available and show a placeholder for 3 s of real time, freezing the game under it");
  app.add_flag("--autoplay", o.autoplay, "Let the bot play, through injected touches only (always on headless)");
  app.add_flag("--idle", o.idle, "Headless: keep the bot's hands off (the game waits in the menu)");
  app.add_flag("--trace", o.trace, "Print the level run (waypoints, states, times); on by default headless");
  app.add_flag("--quiet", o.quiet, "Headless: print only the summary, not the flow of the run");
  app.add_flag("--profile", o.profile, "Print the frame profiler's breakdown at the end (the window shows it on F3)");
  app.add_flag("--stats", o.stats,
               "Window: print the frame rate and frame-time percentiles, processor time, draw calls, "
               "triangles and overdraw at the end");
  app.add_option("--fps-cap", o.fpsCap, "Window: frames a second to wait for (0 for none; the game's 65 by default)")
      ->check(app::NumberIn(0, 1000, "frames a second", true));
  app.add_flag("--inspector", o.inspector,
               "Window: open with the inspector shown (scene tree, fields, profiler; F1 toggles it)");
  app.add_option("--inspect", o.inspect, "Window: open the inspector on the node of this name");
  app.add_option(
         "--render-scale", o.renderScale,
         "Window: draw the 3D pass at this share of the screen's resolution (0.25 to 1; the interface stays sharp)")
      ->check(app::NumberIn(0.25, 1, "of the screen's resolution"));
  app.add_option("--record", o.record, "Write the seed, frame times and every input event with its frame to FILE");
  app.add_option("--replay", o.replay, "Play a --record FILE back headless (its seed, frames and input)")
      ->excludes("--record");
  app.add_option("--soak-levels", o.soakLevels,
                 "Headless: play N levels (each left through the game's next-level path once its run has ended) "
                 "and report resident memory")
      ->check(app::NumberIn(1, 100000, "levels", true));
  // A replay picks weapons by weakness, so a run with one weapon is not recorded.
  app.add_option("--weapon", o.weapon,
                 "The bot fights with this weapon type only, whatever each enemy is weak to (the sword "
                 "reaches only what comes close)")
      ->check(CLI::IsMember({"SniperRifle", "TapRifle", "Knife", "Grenade", "Sword"}))
      ->excludes("--record")
      ->excludes("--replay");
  app.add_option("--volume", o.volume, "Store the sound volume (0 to 1) and play at it")
      ->check(app::NumberIn(0, 1, "of full volume"));
  app.add_flag("--mute", o.mute, "Store the sound as muted (the M key in the window flips it)");
  app.add_flag("--unmute", o.unmute, "Store the sound as not muted")->excludes("--mute");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error, critical or off");
  CLI11_PARSE(app, argc, argv);
  o.fixedFrameTime = frameTime->count() > 0;

  engine::log::Level level;
  if (!engine::log::ParseLevel(o.logLevel, level)) {
    std::fprintf(stderr, "--log-level: unknown level '%s'\n", o.logLevel.c_str());
    return 2;
  }
  engine::log::SetLevel(level);

  if (demo == "physics") return RunPhysicsDemo(o.frames > 0 ? o.frames : 600);

  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  fs::path content = app::ResolveContentRoot(o.contentDir, argv[0]);

  if (wiring) return app::PrintContentWiring(content, dot);
  if (balanceRuns > 0) return app::RunBalance(content, balanceRuns, balanceOut);
  if (*types || !schemaDir.empty()) {
    auto& registry = engine::reflect::Registry::Get();
    if (std::string error; !registry.Finalize(&error)) std::fprintf(stderr, "type registry: %s\n", error.c_str());
    if (!schemaDir.empty()) {
      std::error_code ec;
      fs::create_directories(schemaDir, ec);
      for (const auto& file : engine::reflect::ContentSchemas(registry)) {
        std::FILE* f = std::fopen((fs::path(schemaDir) / file.name).c_str(), "wb");
        if (!f || std::fwrite(file.text.data(), 1, file.text.size(), f) != file.text.size()) {
          std::fprintf(stderr, "--schema: cannot write %s\n", (fs::path(schemaDir) / file.name).c_str());
          if (f) std::fclose(f);
          return 2;
        }
        std::fclose(f);
      }
      return 0;
    }
    if (markdown) {
      std::fputs(engine::reflect::TypesMarkdown(registry).c_str(), stdout);
      return 0;
    }
    std::string text = engine::reflect::ListTypes(registry, typesOf);
    if (text.empty()) {
      std::fprintf(stderr, "--types: no type '%s'%s\n", typesOf.c_str(),
                   engine::reflect::DidYouMean(typesOf, engine::reflect::TypeNames(registry)).c_str());
      return 2;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
  }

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
    errors += Game::CheckLevels(dir, std::cout);
    Data::SaveData::SetStore(nullptr);
    return errors == 0 ? 0 : 1;
  }
  if (!o.replay.empty()) {
    auto recording = std::make_shared<app::Recording>();
    std::string error;
    if (!app::ReadRecording(o.replay, *recording, error)) {
      std::fprintf(stderr, "--replay: %s\n", error.c_str());
      return 2;
    }
    o.recording = std::move(recording);
    o.headless = true;
  }
  if (content.empty()) {
    std::fprintf(stderr, "no content folder found: pass --content DIR or set RAILSTRIKE_CONTENT_DIR\n");
    return 2;
  }
  if (std::string why; !app::IsContentFolder(content, why)) {
    std::fprintf(stderr, "%s: %s %s\n", o.contentDir.empty() ? "content folder" : "--content", content.string().c_str(),
                 why.c_str());
    return 2;
  }
  if (o.headless && o.screenshotEvery > 0) {
    std::fprintf(
        stderr,
        "--screenshot-every: a headless run draws nothing; run it in a window (xvfb-run where there is no display)\n");
    return 2;
  }
  // A level scene opened on its own would have no camera, player or flow: it plays as a level.
  if (!o.scene.empty() && o.level.empty() && Game::IsLevelScene(content, o.scene)) {
    o.level = o.scene;
    o.scene.clear();
  }
  if (!o.preview.empty()) {
    if (!o.level.empty()) {
      std::fprintf(stderr, "--preview: names its level itself; drop --level\n");
      return 2;
    }
    o.level = o.preview;
  }
  if (!o.level.empty()) {
    if (!o.scene.empty() || !o.replay.empty()) {
      std::fprintf(stderr, "--level: cannot be combined with %s\n", o.scene.empty() ? "--replay" : "--scene");
      return 2;
    }
    std::string error;
    if (!app::ResolveLevel(content, o.level, o.levelStart, error)) {
      std::fprintf(stderr, "--level: %s\n", error.c_str());
      return 2;
    }
  }
  return o.headless ? RunHeadless(o, content) : RunWindow(o, content);
}
