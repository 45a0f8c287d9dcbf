#pragma once
// The browser's frame loop (emscripten builds only): the page's canvas is the window
// (platform.cpp's SDL window, WebGL2 behind it), and the browser calls one frame per
// animation frame instead of the loop of RunWindowed. The page drives it through the
// rs_* functions web_platform.cpp exports: pause while hidden, and, for the browser test,
// steps on demand so its touches arrive between two frames.

#include <functional>

#include "engine/platform/platform.h"

namespace engine {

class Engine;

struct WebRunDef {
  WindowDef window;
  // Above zero: each frame steps this much (the test's reproducible runs); else the measured time.
  float fixedFrameTime = 0;
  // Frames run only when the page allows them (rs_allow_frames).
  bool stepOnDemand = false;
  // Called after each frame's step, before it is shown.
  std::function<void()> afterFrame;
};

// Opens the window and hands the loop to the browser; returns at once (the page goes on
// calling frames). The engine must outlive the page: give one that is never destroyed.
// 1 if no window or no WebGL2 context could be made.
int RunInBrowser(Engine& engine, const WebRunDef& def);

}  // namespace engine
