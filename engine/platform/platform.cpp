// Puts the engine on a screen through SDL and OpenGL and runs the frame loop around it. Window
// keeps its SDL state in Impl: Open builds it in stages, PumpEvents turns SDL events into touches,
// keys and screen sizes, and Close undoes whatever stage was reached. RunWindowed calls these in a
// fixed order each frame: events, engine step, overlays, present, then the wait for a target rate.
// With printStats it also gathers samples per frame, which the statistics helpers reduce to
// medians and percentiles once the window is closed.
#define SDL_MAIN_HANDLED 1
#include <SDL.h>
// Has to come before the GL header, which otherwise declares only function pointer types;
// glGetString is called directly below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "engine/platform/platform.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/audio_device.h"
#include "engine/core/profiler.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/scene/engine.h"
#ifdef RS_WITH_INSPECTOR
#include "engine/inspector/inspector.h"
#endif

namespace engine {
namespace {

// The ranges rely on SDL numbering letters, digits and F1 to F12 without gaps, and on Key using
// the ASCII codes of capitals and digits: SDLK_c is SDLK_a + 2, so it becomes 'A' + 2, 'C'. A key
// with no entry gives Key::None.
Key TranslateKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    default: return Key::None;
  }
}

}  // namespace

// The null pointers and sdlStarted record how far Open got, so Close can undo a partial open and
// can be called again.
struct Window::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  // SDL finger ids (and the mouse) to our small finger ids, while down.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  // The finger id held by the left mouse button, or -1 while no press is being followed.
  int mouseFinger = -1;
  Vec2 mousePos{0};
#ifdef RS_WITH_INSPECTOR
  std::unique_ptr<Inspector> inspector;  // the window module's only (F1)
#endif

  // The Screen is sized in drawable pixels, not window units; on a high-DPI display the two
  // differ.
  void UpdateScreen() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    GetScreen(*engine).SetSize(w, h);
  }
  // Window coordinates (top-left origin, window units) to screen pixels (bottom-left origin).
  Vec2 FromWindow(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // The lower bound of 1 keeps a window reported with zero size from dividing by zero.
    float sx = float(dw) / float(std::max(1, ww)), sy = float(dh) / float(std::max(1, wh));
    // The half unit aims at the middle of the window unit. With a 540x960 window on a 1080x1920
    // drawable both scales are 2, so the top-left unit (0, 0) becomes (1, 1919).
    return {(x + 0.5f) * sx, float(dh) - (y + 0.5f) * sy};
  }
  // SDL gives touches as fractions of the window from the top left, so only y is flipped: on a
  // 1080x1920 screen (0.25, 0) becomes (270, 1920). It depends on UpdateScreen having kept the
  // Screen's size current.
  Vec2 FromNormalized(float x, float y) const {
    const Screen& s = GetScreen(*engine);
    return {x * float(s.Width()), (1 - y) * float(s.Height())};
  }
  // An id that is already down keeps its finger. Without create an unknown id gives -1, which lets
  // PumpEvents ignore moves and releases of a touch it has already forgotten, for instance after
  // the focus was lost.
  int FingerFor(SDL_FingerID id, bool create) {
    for (auto& [sdl, ours] : fingers)
      if (sdl == id) return ours;
    if (!create) return -1;
    int ours = GetInput(*engine).FreeFingerId();
    fingers.emplace_back(id, ours);
    return ours;
  }
  void DropFinger(SDL_FingerID id) {
    std::erase_if(fingers, [&](auto& p) { return p.first == id; });
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
Window::~Window() { Close(); }

bool Window::IsOpen() const { return impl_->window != nullptr; }

bool Window::Open(Engine& engine, const WindowDef& def, std::string* error) {
  // Opening again starts from nothing; on a new Window there is little for this to undo.
  Close();
  Impl& m = *impl_;
  m.engine = &engine;
  // With SDL_MAIN_HANDLED the program keeps its own main, so SDL must be told before SDL_Init that
  // start-up is taken care of.
  SDL_SetMainReady();
  // Touches arrive as touches; the mouse is translated here, so SDL's own mouse-touch mixing stays off.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
    return false;
  }
  // From here on SDL_Quit is owed, so the failure paths below go through Close.
  m.sdlStarted = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
#ifdef __EMSCRIPTEN__
  // In a browser: WebGL2, which is GLES 3.0 (the renderer's shaders are rewritten for it).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window =
      SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
  if (!m.window) {
    // The message is fetched before Close, whose own SDL calls could replace it.
    if (error) *error = std::string("SDL could not open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) {
    if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  // The swap interval applies to the current context, and InitGraphics needs one to load and call
  // GL functions.
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
  m.UpdateScreen();
  float ddpi = 0;
  // If the display reports no usable density, the Screen keeps the DPI it had.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    GetScreen(engine).SetDpi(ddpi);
  std::string reason;
  // When this fails the context already exists, so Close still calls ShutdownGraphics on the
  // renderer, which must cope with a start that was not finished.
  if (!GetRenderSystem(engine).InitGraphics(&SDL_GL_GetProcAddress, &reason)) {
    if (error) *error = "the renderer could not start: " + reason;
    Close();
    return false;
  }
  OpenAudioDevice(engine);
#ifdef RS_WITH_INSPECTOR
  m.inspector = std::make_unique<Inspector>(m.window, m.context, def.inspector, def.inspectorSelect);
#endif
  log::Info("window {}x{} px, GL {} on {}", PixelWidth(), PixelHeight(),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), RendererName());
  return true;
}

// Tears down in reverse order of Open: users of the context go before the context, the context
// before its window, and SDL last.
void Window::Close() {
  Impl& m = *impl_;
  // Reached after any earlier Open, even one that failed before OpenAudioDevice, since the engine
  // pointer is set first and is not cleared here.
  if (m.engine) CloseAudioDevice(*m.engine);
#ifdef RS_WITH_INSPECTOR
  m.inspector.reset();
#endif
  if (m.engine && m.context) {
    if (RenderSystem* r = FindRenderSystem(*m.engine)) r->ShutdownGraphics();
  }
  if (m.context) SDL_GL_DeleteContext(m.context);
  if (m.window) SDL_DestroyWindow(m.window);
  m.context = nullptr;
  m.window = nullptr;
  m.fingers.clear();
  m.mouseFinger = -1;
  if (m.sdlStarted) SDL_Quit();
  m.sdlStarted = false;
}

// Gives 0 once the window is closed, so RunWindowed reads the size before it calls Close.
int Window::PixelWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::PixelHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

std::string Window::RendererName() const {
  // glGetString needs a current context; without one the name is empty.
  const GLubyte* r = impl_->context ? glGetString(GL_RENDERER) : nullptr;
  return r ? reinterpret_cast<const char*>(r) : "";
}

void Window::PumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return;
  Input& input = GetInput(*m.engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
#ifdef RS_WITH_INSPECTOR
    // The inspector sees each event first, and what it takes never reaches the game.
    if (m.inspector && m.inspector->OnEvent(e)) continue;
#endif
    switch (e.type) {
      // Only a request: the rest of the queue is still handled, and RunWindowed looks at the flag
      // afterwards.
      case SDL_QUIT: m.engine->RequestQuit(); break;
      case SDL_WINDOWEVENT:
        // SDL sends this event for size changes made by the program as well as by the user.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.UpdateScreen();
        // The releases may go to another window, so what is down is cancelled now. Clearing both
        // maps makes later moves of those fingers count for nothing until a new press.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          input.CancelAllTouches();
          m.fingers.clear();
          m.mouseFinger = -1;
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse is read as a mouse
        Vec2 p = m.FromNormalized(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
          input.InjectTouch(m.FingerFor(e.tfinger.fingerId, true), TouchPhase::Began, p);
        } else {
          int id = m.FingerFor(e.tfinger.fingerId, false);
          if (id < 0) break;
          input.InjectTouch(id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
          if (e.type == SDL_FINGERUP) m.DropFinger(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // A second press while one is followed is ignored, as it would overwrite the id whose
        // touch has not ended yet.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m.mouseFinger >= 0) break;
        m.mousePos = m.FromWindow(float(e.button.x), float(e.button.y));
        m.mouseFinger = input.FreeFingerId();
        input.InjectTouch(m.mouseFinger, TouchPhase::Began, m.mousePos);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        m.mousePos = m.FromWindow(float(e.motion.x), float(e.motion.y));
        if (m.mouseFinger >= 0) input.InjectTouch(m.mouseFinger, TouchPhase::Moved, m.mousePos);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m.mouseFinger < 0) break;
        m.mousePos = m.FromWindow(float(e.button.x), float(e.button.y));
        input.InjectTouch(m.mouseFinger, TouchPhase::Ended, m.mousePos);
        m.mouseFinger = -1;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The system's auto-repeat is dropped, so a held key arrives as one press and one release.
        if (e.key.repeat) break;
        input.InjectKey(TranslateKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default: break;
    }
  }
}

void Window::DrawOverlays() {
#ifdef RS_WITH_INSPECTOR
  if (impl_->inspector) impl_->inspector->Draw(*impl_->engine);
#endif
}

void Window::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

// Percentiles are taken by nearest rank. Of 130 samples the first 30 are dropped and 100 remain:
// the median is index 0.5 * 99 + 0.5 = 50, and p99 is index 98 (98.51 cut down), the second
// longest. With 30 samples or fewer only firstFrame is filled in.
FrameTimeStats ComputeFrameTimeStats(const std::vector<double>& frameSeconds, double firstFrame) {
  FrameTimeStats st;
  st.firstFrame = firstFrame;
  const size_t skip = std::min(frameSeconds.size(), size_t(FrameTimeStats::kWarmupFrames));
  std::vector<double> t(frameSeconds.begin() + std::ptrdiff_t(skip), frameSeconds.end());
  if (t.empty()) return st;
  st.frames = int(t.size());
  for (double x : t) st.seconds += x;
  // The mean rate over the total time, not the mean of each frame's rate: frames of 10 ms and 30
  // ms give 2 / 0.04 = 50.
  st.fps = st.seconds > 0 ? double(st.frames) / st.seconds : 0;
  std::sort(t.begin(), t.end());
  auto at = [&](double q) { return t[std::min(t.size() - 1, size_t(q * double(t.size() - 1) + 0.5))]; };
  st.median = at(0.5);
  st.p99 = at(0.99);
  st.max = t.back();
  return st;
}

void SleepUntil(std::chrono::steady_clock::time_point when) {
#if defined(__linux__)
  // The steady clock is CLOCK_MONOTONIC here; an absolute sleep cannot oversleep by the
  // time spent between reading the clock and going to sleep.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
  // A signal can end the sleep early. The deadline is absolute, so the same value can be used
  // again; one already past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
#else
  std::this_thread::sleep_until(when);
#endif
}

namespace {

// Counts the calling thread only, so two readings can be subtracted only if both came from the
// same thread.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The whole process's processor time so far (every thread, the rasteriser's too), from its
// own accounting.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Works on its own copy because nth_element reorders it. For an even count it takes the upper of
// the two middle values, 3 from {1, 2, 3, 4}, the same element ComputeFrameTimeStats picks.
template <class T>
T MedianOf(std::vector<T> v) {
  if (v.empty()) return T{};
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class T>
T MaxOf(const std::vector<T>& v) {
  return v.empty() ? T{} : *std::max_element(v.begin(), v.end());
}

// What each counted frame did, for --stats.
struct FrameRecord {
  // Frames without a target rate add nothing to late, so its indices need not match those of the
  // other lists.
  std::vector<double> frame, busy, mainCpu, late;  // seconds; late: the wake after the slot
  std::vector<int> drawCalls, triangles;
  // A value of -1 marks a frame for which the renderer gave no count.
  std::vector<double> overdraw, rasterised;  // fragments shaded, and rasterised, per screen pixel

  // Room is made up front so that growing the lists does not disturb the frames being measured.
  void Reserve(size_t n) {
    for (auto* v : {&frame, &busy, &mainCpu, &late, &overdraw, &rasterised}) v->reserve(n);
    drawCalls.reserve(n);
    triangles.reserve(n);
  }
  template <class T>
  static std::vector<T> Counted(const std::vector<T>& v) {
    // Drops the same warm-up frames as ComputeFrameTimeStats, so that the printed figures cover
    // the same part of the run.
    const size_t skip = std::min(v.size(), size_t(FrameTimeStats::kWarmupFrames));
    return std::vector<T>(v.begin() + std::ptrdiff_t(skip), v.end());
  }
};

}  // namespace

int RunWindowed(Engine& engine, const WindowDef& def, int maxFrames, const std::string& screenshotPath) {
  using Clock = std::chrono::steady_clock;
  // A default time point means the caller gave no start time.
  const Clock::time_point started = def.started == Clock::time_point{} ? Clock::now() : def.started;
  Window window;
  std::string error;
  if (!window.Open(engine, def, &error)) {
    log::Error("{}", error);
    return 1;
  }
  static const int windowFrame = profile::ScopeId("window frame");
  static const int events = profile::ScopeId("events");
  static const int present = profile::ScopeId("present");
  static const int wait = profile::ScopeId("wait for the frame rate");
  FrameRecord rec;
  if (def.printStats) rec.Reserve(maxFrames > 0 ? size_t(maxFrames) : 4096);
  double firstFrame = 0;
  Clock::time_point last = Clock::now();
  const Clock::time_point loopStarted = last;
  const double cpuStarted = ProcessCpuSeconds();
  double mainCpuLast = ThreadCpuSeconds();
  Clock::time_point slot{};  // when the current frame may end, under a target rate
  float dt = def.fixedFrameTime > 0 ? def.fixedFrameTime : 1.0f / 60.0f;  // the first frame has no measured time yet
  int result = 0;
  for (int frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    bool lastFrame = false;
    {
      profile::Scope whole(windowFrame);
      {
        profile::Scope s(events);
        window.PumpEvents();
      }
      // A quit found here ends the run before another step, without a screenshot; one requested
      // during Step makes that frame the last, and it is still saved and shown.
      if (engine.QuitRequested()) break;
      engine.Step(dt);  // draws in Phase::Draw
      window.DrawOverlays();
      lastFrame = (maxFrames > 0 && frame + 1 == maxFrames) || engine.QuitRequested();
      // Comes before Present, because the back buffer's content is undefined after a swap.
      if (lastFrame && !screenshotPath.empty()) {
        if (SaveScreenshot(engine, screenshotPath, &error)) {
          log::Info("screenshot saved to {}", screenshotPath);
        } else {
          log::Error("screenshot: {}", error);
          result = 2;
        }
      }
      {
        profile::Scope s(present);
        window.Present();
      }
      if (frame == 0) firstFrame = std::chrono::duration<double>(Clock::now() - started).count();
      if (def.printStats) {
        // Taken before the wait but after Present, so time spent blocked on vsync counts as busy.
        rec.busy.push_back(std::chrono::duration<double>(Clock::now() - last).count());
        const RenderStats& rs = GetRenderSystem(engine).Stats();
        rec.drawCalls.push_back(rs.drawCalls);
        rec.triangles.push_back(rs.triangles);
        const double pixels = double(std::max(1, window.PixelWidth())) * double(std::max(1, window.PixelHeight()));
        rec.overdraw.push_back(rs.fragments >= 0 ? double(rs.fragments) / pixels : -1.0);
        rec.rasterised.push_back(rs.fragmentsRasterised >= 0 ? double(rs.fragmentsRasterised) / pixels : -1.0);
      }
      // Wait for the frame's slot when a target rate is set. Slots follow each other at the
      // period whatever a frame took, so a slow frame is made up by the next ones and the
      // rate holds; a run far behind (a load) starts afresh instead of rushing. The wait
      // sleeps: spinning on the clock costs a core (and a phone's battery).
      const int target = def.frameRateCap >= 0 ? def.frameRateCap : engine.GetTime().targetFrameRate;
      if (target > 0) {
        profile::Scope s(wait);
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        const Clock::time_point now = Clock::now();
        // At 60 frames a second the period is 16.7 ms. A first frame starting at 0 and done at 10
        // sleeps until 16.7. If the next is done at 40, past its slot at 33.3 but within one more
        // period, it does not sleep, and the slot after it stays at 50.
        slot = slot == Clock::time_point{} ? last + period : slot + period;
        // More than a whole period late, the schedule moves to the present: done at 60 with a slot
        // at 33.3, the next slot is 76.7.
        if (now > slot + period) slot = now;
        if (now < slot) SleepUntil(slot);
        // Measured from the later of the slot and now, so a frame that overran its slot does not
        // count its own overrun as a late wake.
        if (def.printStats)
          rec.late.push_back(std::chrono::duration<double>(Clock::now() - std::max(slot, now)).count());
      } else {
        // Forgets the schedule, so a target rate set later starts from its own frame and not from
        // an old slot.
        slot = {};
      }
    }
    // Called after the block above has closed the whole frame's scope.
    profile::EndFrame();
    const Clock::time_point now = Clock::now();
    const double measured = std::chrono::duration<double>(now - last).count();
    if (def.printStats) {
      rec.frame.push_back(measured);
      const double cpu = ThreadCpuSeconds();
      rec.mainCpu.push_back(cpu - mainCpuLast);
      mainCpuLast = cpu;
    }
    // The wait is part of the measured time. With the default cap of 0.1 a two-second hitch steps
    // the game by 0.1 s; a fixed step is not capped.
    dt = def.fixedFrameTime > 0 ? def.fixedFrameTime : std::min(def.maxFrameTime, float(measured));
    // The same clock reading ends one frame and starts the next, so no time falls between them.
    last = now;
    if (lastFrame) break;
  }
  const double runSeconds = std::chrono::duration<double>(Clock::now() - loopStarted).count();
  const double runCpu = ProcessCpuSeconds() - cpuStarted;
  // Read while the window is still open; the report below is printed after Close.
  const int pixelWidth = window.PixelWidth(), pixelHeight = window.PixelHeight();
  const std::string fragmentCounter = GetRenderSystem(engine).FragmentCounter();
  window.Close();
  if (def.printStats) {
    const FrameTimeStats st = ComputeFrameTimeStats(rec.frame, firstFrame);
    const FrameTimeStats busy = ComputeFrameTimeStats(rec.busy, firstFrame);
    std::printf(
        "window stats: %d frames (first %d left out) in %.2f s: %.1f fps; frame ms median %.2f, p99 %.2f, max %.2f; "
        "p99/median %.2f; first frame drawn %.0f ms after start; %dx%d px, render scale %.2f; "
        "busy ms median %.2f, p99 %.2f\n",
        st.frames, FrameTimeStats::kWarmupFrames, st.seconds, st.fps, st.median * 1e3, st.p99 * 1e3, st.max * 1e3,
        st.median > 0 ? st.p99 / st.median : 0.0, st.firstFrame * 1e3, pixelWidth, pixelHeight,
        double(GetRenderSystem(engine).RenderScale()), busy.median * 1e3, busy.p99 * 1e3);
    // The wait's wake after its slot: the last frames' sleeps only (a load starts afresh).
    const FrameTimeStats late = ComputeFrameTimeStats(rec.late, 0);
    std::printf(
        "window cpu: main thread ms a frame median %.2f, p99 %.2f; process %.2f cores over the run (%.2f s of "
        "processor in %.2f s); wait wakes ms after its slot median %.3f, p99 %.3f, max %.3f\n",
        MedianOf(FrameRecord::Counted(rec.mainCpu)) * 1e3, ComputeFrameTimeStats(rec.mainCpu, 0).p99 * 1e3,
        runSeconds > 0 ? runCpu / runSeconds : 0.0, runCpu, runSeconds, late.median * 1e3, late.p99 * 1e3,
        late.max * 1e3);
    const auto overdraw = FrameRecord::Counted(rec.overdraw), rasterised = FrameRecord::Counted(rec.rasterised);
    std::printf(
        "window draw: draw calls median %d, max %d; triangles median %d, max %d; overdraw median %.2f, max %.2f; "
        "rasterised per pixel median %.2f, max %.2f (%s)\n",
        MedianOf(FrameRecord::Counted(rec.drawCalls)), MaxOf(FrameRecord::Counted(rec.drawCalls)),
        MedianOf(FrameRecord::Counted(rec.triangles)), MaxOf(FrameRecord::Counted(rec.triangles)), MedianOf(overdraw),
        MaxOf(overdraw), MedianOf(rasterised), MaxOf(rasterised), fragmentCounter.c_str());
    std::fflush(stdout);
  }
  return result;
}

}  // namespace engine
