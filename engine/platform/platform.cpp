#define SDL_MAIN_HANDLED 1
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "engine/platform/platform.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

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

void SetupHeadless(Engine& engine, const HeadlessDef& def) {
  Screen& s = GetScreen(engine);
  s.SetSize(def.width, def.height);
  s.SetDpi(def.dpi);
  s.SetHasGraphics(false);
}

struct Window::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  // SDL finger ids (and the mouse) to our small finger ids, while down.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  int mouseFinger = -1;
  Vec2 mousePos{0};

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
    float sx = float(dw) / float(std::max(1, ww)), sy = float(dh) / float(std::max(1, wh));
    return {(x + 0.5f) * sx, float(dh) - (y + 0.5f) * sy};
  }
  Vec2 FromNormalized(float x, float y) const {
    const Screen& s = GetScreen(*engine);
    return {x * float(s.Width()), (1 - y) * float(s.Height())};
  }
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
Window::~Window() { Close(); }

bool Window::IsOpen() const { return impl_->window != nullptr; }

bool Window::Open(Engine& engine, const WindowDef& def, std::string* error) {
  Close();
  Impl& m = *impl_;
  m.engine = &engine;
  SDL_SetMainReady();
  // Touches arrive as touches; the mouse is translated here, so SDL's own mouse-touch mixing stays off.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
    return false;
  }
  m.sdlStarted = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
  if (!m.window) {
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
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
  m.UpdateScreen();
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    GetScreen(engine).SetDpi(ddpi);
  std::string reason;
  if (!GetRenderSystem(engine).InitGraphics(&reason)) {
    if (error) *error = "the renderer could not start: " + reason;
    Close();
    return false;
  }
  log::Info("window {}x{} px, GL {} on {}", PixelWidth(), PixelHeight(),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), RendererName());
  return true;
}

void Window::Close() {
  Impl& m = *impl_;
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
  const GLubyte* r = impl_->context ? glGetString(GL_RENDERER) : nullptr;
  return r ? reinterpret_cast<const char*>(r) : "";
}

void Window::PumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return;
  Input& input = GetInput(*m.engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: m.engine->RequestQuit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.UpdateScreen();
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
        if (e.key.repeat) break;
        input.InjectKey(TranslateKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default: break;
    }
  }
}

void Window::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

int RunWindowed(Engine& engine, const WindowDef& def, int maxFrames, const std::string& screenshotPath) {
  Window window;
  std::string error;
  if (!window.Open(engine, def, &error)) {
    log::Error("{}", error);
    return 1;
  }
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;  // the first frame has no measured time yet
  int result = 0;
  for (int frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    window.PumpEvents();
    if (engine.QuitRequested()) break;
    engine.Step(dt);  // draws in Phase::Draw
    const bool last_frame = (maxFrames > 0 && frame + 1 == maxFrames) || engine.QuitRequested();
    if (last_frame && !screenshotPath.empty()) {
      if (SaveScreenshot(engine, screenshotPath, &error)) {
        log::Info("screenshot saved to {}", screenshotPath);
      } else {
        log::Error("screenshot: {}", error);
        result = 2;
      }
    }
    window.Present();
    // Wait out the rest of the frame when a target rate is set.
    const int target = engine.GetTime().targetFrameRate;
    if (target > 0) {
      const double period = 1.0 / target;
      for (;;) {
        double spent = double(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
        if (spent >= period) break;
        double left = period - spent;
        if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000));
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    dt = std::min(def.maxFrameTime, float(double(now - last) / ticksPerSecond));
    last = now;
    if (last_frame) break;
  }
  window.Close();
  return result;
}

}  // namespace engine
