#include "engine/screen/screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

ScreenInsets Screen::SafeInsets() const {
  if (safeInsetsKnown_) return safeInsets_;
  // A portrait phone with a notch: its status bar about 6% of the height, its home bar 3%,
  // its rounded corners 3% of the width on each side.
  const float w = float(width_), h = float(height_);
  return {0.03f * w, 0.06f * h, 0.03f * w, 0.03f * h};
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
