#include "engine/platform/web_platform.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/profiler.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

struct Loop {
  Engine* engine = nullptr;
  WebRunDef def;
  Window window;
  double last = 0;  // ms, emscripten_get_now
  double started = 0;
  bool paused = false;
  int allowed = 0;  // frames the page allows, in step-on-demand mode
  int frames = 0;
  std::vector<std::pair<int, int>> fingers;  // the browser's touch ids to ours, while down
};
Loop* g_loop = nullptr;

void Frame(void*) {
  Loop& l = *g_loop;
  if (l.paused || (l.def.stepOnDemand && l.allowed <= 0)) return;
  const double now = emscripten_get_now();
  const float measured = float((now - l.last) / 1000.0);
  l.last = now;
  const float dt = l.def.fixedFrameTime > 0 ? l.def.fixedFrameTime
                   : l.frames == 0          ? 1.0f / 60.0f
                                            : std::min(l.def.window.maxFrameTime, measured);
  l.window.PumpEvents();
  l.engine->Step(dt);
  if (l.def.afterFrame) l.def.afterFrame();
  l.window.Present();
  profile::EndFrame();
  if (l.frames++ == 0) {
    const double ms = emscripten_get_now() - l.started;
    EM_ASM(
        {
          if (Module.onFirstFrame) Module.onFirstFrame($0);
        },
        ms);
  }
  if (l.def.stepOnDemand) --l.allowed;
}

}  // namespace

int RunInBrowser(Engine& engine, const WebRunDef& def) {
  g_loop = new Loop;  // lives as long as the page
  Loop& l = *g_loop;
  l.engine = &engine;
  l.def = def;
  l.started = emscripten_get_now();
  std::string error;
  if (!l.window.Open(engine, def.window, &error)) {
    log::Error("{}", error);
    EM_ASM(
        {
          if (Module.onFailed) Module.onFailed(UTF8ToString($0));
        },
        error.c_str());
    return 1;
  }
  // Touches come from the page's own listeners (rs_touch), at the browser's sub-pixel
  // precision; SDL's would round them to whole CSS pixels, a few screen pixels on a phone.
  SDL_EventState(SDL_FINGERDOWN, SDL_IGNORE);
  SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
  SDL_EventState(SDL_FINGERUP, SDL_IGNORE);
  l.last = emscripten_get_now();
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
  return 0;
}

}  // namespace engine

// The page's handles on the loop.
extern "C" {

// Hidden tab: no frames, touches in flight are cancelled, and the clock starts afresh on
// return so the game does not jump by the time away.
EMSCRIPTEN_KEEPALIVE void rs_set_paused(int paused) {
  if (!engine::g_loop) return;
  engine::Loop& l = *engine::g_loop;
  if (paused && !l.paused) {
    engine::GetInput(*l.engine).CancelAllTouches();
    l.fingers.clear();
  }
  l.paused = paused != 0;
  l.last = emscripten_get_now();
}

// A touch from the page: the browser's touch id, its phase (TouchPhase: 0 began, 1 moved,
// 3 ended, 4 cancelled), screen pixels from the bottom left.
EMSCRIPTEN_KEEPALIVE void rs_touch(int id, int phase, float x, float y) {
  if (!engine::g_loop || phase < 0 || phase > 4) return;
  engine::Loop& l = *engine::g_loop;
  engine::Input& input = engine::GetInput(*l.engine);
  const auto p = engine::TouchPhase(phase);
  auto it = std::find_if(l.fingers.begin(), l.fingers.end(), [&](auto& f) { return f.first == id; });
  if (p == engine::TouchPhase::Began) {
    if (it != l.fingers.end()) return;  // already down
    const int ours = input.FreeFingerId();
    l.fingers.emplace_back(id, ours);
    input.InjectTouch(ours, p, {x, y});
    return;
  }
  if (it == l.fingers.end()) return;
  input.InjectTouch(it->second, p, {x, y});
  if (p == engine::TouchPhase::Ended || p == engine::TouchPhase::Canceled) l.fingers.erase(it);
}

EMSCRIPTEN_KEEPALIVE void rs_allow_frames(int n) {
  if (engine::g_loop) engine::g_loop->allowed += n;
}

EMSCRIPTEN_KEEPALIVE int rs_frames() { return engine::g_loop ? engine::g_loop->frames : 0; }

EMSCRIPTEN_KEEPALIVE int rs_pending_frames() { return engine::g_loop ? engine::g_loop->allowed : 0; }

}  // extern "C"
