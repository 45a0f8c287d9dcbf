// railstrike in a browser: the same game on the page's canvas. The content is packed
// into the page's data file (mounted at /content); progress lives in /data, which the page
// keeps in the browser's IndexedDB (pre.js). The page passes its options through
// Module.railstrike before main runs: autoplay, test (the bot's touches go out to the page,
// which sends them back as real touch events) and the render scale.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/web_platform.h"
#include "engine/reflect/type.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/engine.h"
#include "engine/screen/screen.h"
#include "engine/storage/settings_store.h"
#include "game/bot/autoplay.h"
#include "game/damage/damageable.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_flow_buttons.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/game.h"
#include "game/player/player.h"

namespace {

engine::Engine* g_engine = nullptr;
std::vector<std::string> g_botTouches;  // [finger, phase, x, y] with x, y shares of the canvas from its top left
std::string g_taken;

// The hurt player's buzz, where the browser lets the page vibrate.
void WatchPlayerHurt() {
  static engine::Handle<Game::Damageable> watched;
  auto* player = Game::Player::Instance();
  auto* damageable = player ? player->GetComponent<Game::Damageable>() : nullptr;
  if (!damageable || watched.Get() == damageable) return;
  watched = engine::Handle<Game::Damageable>(damageable);
  damageable->onDamaged.AddListener([](const int32_t&) {
    EM_ASM({
      if (Module.onHurt) Module.onHurt();
    });
  });
}

int Option(const char* name, int fallback) {
  return EM_ASM_INT(
      {
        const o = Module.railstrike || {};
        const v = o[UTF8ToString($0)];
        return v == = undefined ? $1 : (v ? 1 : 0);
      },
      name, fallback);
}

double NumberOption(const char* name, double fallback) {
  return EM_ASM_DOUBLE(
      {
        const o = Module.railstrike || {};
        const v = Number(o[UTF8ToString($0)]);
        return Number.isFinite(v) && v > 0 ? v : $1;
      },
      name, fallback);
}

// The bot's one weapon (?weapon=), one of the desktop's --weapon names; "" for any other.
std::string WeaponOption() {
  static const char* const kNames[] = {"SniperRifle", "TapRifle", "Knife", "Grenade", "Sword"};
  const int i = EM_ASM_INT({
    const o = Module.railstrike || {};
    return 'SniperRifle TapRifle Knife Grenade Sword'.split(' ').indexOf(String(o.weapon || ''));
  });
  return i >= 0 && i < 5 ? kNames[i] : "";
}

}  // namespace

extern "C" {

// The bot's touches since the last call, as a JSON array, for the test to send as touch events.
EMSCRIPTEN_KEEPALIVE const char* rs_take_bot_touches() {
  g_taken = "[";
  for (size_t i = 0; i < g_botTouches.size(); ++i) g_taken += (i ? "," : "") + g_botTouches[i];
  g_taken += "]";
  g_botTouches.clear();
  return g_taken.c_str();
}

// The game's state (Menu 0, Game 1, EndSequence 2, Win 3, Lose 4), -1 before the game manager is up.
EMSCRIPTEN_KEEPALIVE int rs_game_state() {
  auto* manager = Game::GameManager::Instance();
  return manager ? int(manager->State()) : -1;
}

// The level counter the progress holds (0 for the first level).
EMSCRIPTEN_KEEPALIVE int rs_stored_level() {
  auto* manager = Game::GameManager::Instance();
  return manager && manager->currentLevel ? int(manager->currentLevel->Value()) : -1;
}

// Where the Win screen's next-level button is, as "x,y" shares of the canvas from its top
// left, or "" while none shows: the test taps it as a player would.
EMSCRIPTEN_KEEPALIVE const char* rs_next_button() {
  g_taken.clear();
  const engine::Screen& screen = engine::GetScreen(*g_engine);
  for (engine::Scene* scene : g_engine->Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      for (Game::UI::UIGoToNextLevelButton* b : root->GetComponentsInChildren<Game::UI::UIGoToNextLevelButton>(false)) {
        auto* rect = b->IsActiveAndEnabled() ? b->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        engine::Vec3 c[4];
        rect->GetWorldCorners(c);
        const engine::Vec3 mid = (c[0] + c[2]) * 0.5f;
        g_taken = fmt::format("{:.5f},{:.5f}", mid.x / float(screen.Width()), 1 - mid.y / float(screen.Height()));
        return g_taken.c_str();
      }
  return g_taken.c_str();
}

}  // extern "C"

int main() {
  engine::log::SetLevel(engine::log::Level::Info);
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  const bool test = Option("test", 0) != 0;
  const bool headless = Option("headless", 0) != 0;
  const bool autoplay = test || headless || Option("autoplay", 0) != 0;

  auto* db = new engine::AssetDatabase("/content");  // lives with the page, as the engine does
  engine::EngineDef def;
  g_engine = new engine::Engine(def);
  engine::Engine& engine = *g_engine;
  if (headless) engine::SetupHeadless(engine);
  auto& store = engine.AddService<engine::SettingsStore>("/data/settings.db");
  if (!store.IsPersistent())
    engine::log::Warn("settings: the browser's storage is not available; progress lasts this visit");
  Game::BootOptions boot;
  boot.trace = true;  // the page's console shows the flow
  Game::Boot(engine, *db, boot);
  Game::EnableRunTrace(engine);
  if (autoplay) {
    Game::Bot::AutoplayOptions options;
    options.onlyWeapon = WeaponOption();  // the bot's one weapon, as the desktop's --weapon
    if (test) {
      options.touchSink = [](int finger, engine::TouchPhase phase, engine::Vec2 at) {
        const engine::Screen& s = engine::GetScreen(*g_engine);
        const float x = at.x / float(s.Width()), y = 1 - at.y / float(s.Height());
        g_botTouches.push_back(fmt::format("[{},{},{:.5f},{:.5f}]", finger, int(phase), x, y));
      };
    }
    Game::Bot::InstallAutoplay(engine, options);
  }
  if (headless) {
    // The frame cost without drawing, against the desktop's headless run of the same level:
    // the bot plays Level 1's 1,560 frames of 1/65 s in one go.
    const double t0 = emscripten_get_now();
    for (int i = 0; i < 1560; ++i) engine.Step(1.0f / 65.0f);
    const double ms = emscripten_get_now() - t0;
    std::printf("railstrike headless: 1560 frames in %.0f ms (%.3f ms a frame), state %d\n", ms, ms / 1560,
                rs_game_state());
    EM_ASM(
        {
          if (Module.onHeadless) Module.onHeadless($0, $1);
        },
        ms, rs_game_state());
    return 0;
  }
  engine::GetRenderSystem(engine).SetRenderScale(float(NumberOption("renderScale", 1.0)));

  engine::WebRunDef run;
  run.window.resizable = true;  // the page's CSS sizes the canvas: the whole screen
  run.stepOnDemand = test;
  if (test || Option("fixed", 0)) run.fixedFrameTime = 1.0f / 65.0f;
  run.afterFrame = &WatchPlayerHurt;
  return engine::RunInBrowser(engine, run);
}
