#pragma once
// The screen the game draws on: its size in pixels and its density. The window
// keeps it current; headless runs set it once. Everything that converts screen
// points (cameras, canvases, the bot) reads it here.

#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {

// What the screen's edges hide, in pixels: a status bar or notch at the top, rounded corners
// at the sides, a home bar at the bottom.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

class Screen : public EngineService {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  static constexpr float kDefaultDpi = 420;  // a typical phone

  int Width() const { return width_; }
  int Height() const { return height_; }
  float Dpi() const { return dpi_; }
  Vec2 Size() const { return Vec2(float(width_), float(height_)); }
  // Width over height; portrait screens give less than one.
  float Aspect() const { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
  // Sizes below one pixel are clamped to one.
  void SetSize(int width, int height);
  void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : kDefaultDpi; }
  // The part of the screen nothing hides, as insets from its edges. A platform that knows the
  // device's sets them; until then they are a typical notched phone's share of the screen.
  ScreenInsets SafeInsets() const;
  void SetSafeInsets(const ScreenInsets& insets) {
    safeInsets_ = insets;
    safeInsetsKnown_ = true;
  }
  // True while a GL context draws this screen; headless runs leave it false.
  bool HasGraphics() const { return hasGraphics_; }
  void SetHasGraphics(bool has) { hasGraphics_ = has; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
  bool hasGraphics_ = false;
  ScreenInsets safeInsets_;
  bool safeInsetsKnown_ = false;
};

struct HeadlessDef {
  int width = 1080;  // screen pixels
  int height = 1920;
  float dpi = 420;
};

// Sets the screen for a run without a window; nothing draws.
void SetupHeadless(Engine& engine, const HeadlessDef& def = {});

// The engine's screen, made with the default size on first use.
Screen& GetScreen(Engine& engine);
// The screen of a const engine, or null when none was made yet.
const Screen* FindScreen(const Engine& engine);

}  // namespace engine
