#pragma once
// The app's way onto a screen: an SDL window with a GL 3.3 core context, or a
// headless run with a configured screen size and no GL at all. Either way the
// rest of the engine reads the Screen service and gets its touches through the
// input service. SDL and GL stay inside platform.cpp.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen/screen.h"  // SetupHeadless

namespace engine {

class Engine;

struct WindowDef {
  std::string title = "Railstrike";
  int width = 540;  // window size in screen units; portrait
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  float maxFrameTime = 0.1f;    // longest measured frame handed to the engine, seconds
  float fixedFrameTime = 0;     // above zero: every frame steps this much, whatever it took (reproducible pictures)
  bool printStats = false;      // print frame rate and frame-time percentiles when the run ends
  int frameRateCap = -1;        // frames a second the loop waits for: -1 the game's Time::targetFrameRate, 0 none
  bool inspector = false;       // open with the inspector shown (where the window module has one)
  std::string inspectorSelect;  // the node it shows at first, by name
  // When the process started, for the time to the first drawn frame; unset: when the loop started.
  std::chrono::steady_clock::time_point started{};
};

// Frame times of a window run, in seconds, as the loop measured them.
struct FrameTimeStats {
  int frames = 0;      // counted (the first kWarmupFrames are left out)
  double seconds = 0;  // wall time of the counted frames
  double fps = 0;
  double median = 0, p99 = 0, max = 0;
  double firstFrame = 0;  // from start to the first presented frame
  static constexpr int kWarmupFrames = 30;
};
// Sorts a copy of the frame times; empty input gives zeros.
FrameTimeStats ComputeFrameTimeStats(const std::vector<double>& frameSeconds, double firstFrame);

// Sleeps until `when` on the steady clock: an absolute sleep where the system has one, so
// the wake is as close to `when` as the scheduler allows and no processor time is spun.
void SleepUntil(std::chrono::steady_clock::time_point when);

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window, makes the GL context current and hands it to the renderer.
  // False, with the reason, when no window or no GL 3.3 context can be made.
  bool Open(Engine& engine, const WindowDef& def, std::string* error = nullptr);
  // Frees the renderer's GL objects, then the context and the window.
  void Close();
  bool IsOpen() const;

  // Feeds this frame's SDL events to the engine: touches and the mouse (as the
  // first free finger) to the input service, resizes to the Screen, a close to
  // Engine::RequestQuit. Screen positions are flipped to a bottom-left origin.
  void PumpEvents();
  // Draws what the window module adds over the engine's frame (the inspector, F1).
  void DrawOverlays();
  // Shows the drawn frame.
  void Present();
  // Drawable size in pixels (the Screen's size while open).
  int PixelWidth() const;
  int PixelHeight() const;
  // What GL reports as its renderer, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string RendererName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs the app in a window until quit, or for `maxFrames` frames when that is
// above zero: events, a step of the measured frame time (capped), drawing,
// presenting, and waiting out the rest of a frame when Time::targetFrameRate is
// set. With `screenshotPath` the last frame is saved there as a PNG. Returns 0,
// or 1 if no window could be opened, 2 if the screenshot could not be written.
int RunWindowed(Engine& engine, const WindowDef& def, int maxFrames = 0, const std::string& screenshotPath = {});

}  // namespace engine
