/*
 * Keeps an engine's screen as a service that is added on first request, so headless setup updates
 * a screen that already exists instead of adding a second one.
 */
#include "engine/screen/screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

void SetupHeadless(Engine& engine, const HeadlessDef& def) {
  Screen& s = GetScreen(engine);
  s.SetSize(def.width, def.height);
  s.SetDpi(def.dpi);
  s.SetHasGraphics(false);
}

Screen& GetScreen(Engine& engine) {
  if (auto* s = engine.GetService<Screen>()) return *s;
  return engine.AddService<Screen>();
}

const Screen* FindScreen(const Engine& engine) { return engine.GetService<Screen>(); }

}  // namespace engine
