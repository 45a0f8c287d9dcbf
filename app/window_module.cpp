// The window as a module of its own, loaded by windowed runs only: headless runs
// (tests, CI, the bot, tools) then never load SDL and the audio, X11, Wayland
// and D-Bus libraries that come with it, which is most of a headless start.
// The engine it drives lives in the executable, which exports its symbols.
#include "engine/platform/platform.h"

extern "C" __attribute__((visibility("default"))) int railstrike_run_windowed(engine::Engine* engine,
                                                                              const engine::WindowDef* def,
                                                                              int maxFrames,
                                                                              const char* screenshotPath) {
  return engine::RunWindowed(*engine, *def, maxFrames, screenshotPath ? screenshotPath : "");
}
