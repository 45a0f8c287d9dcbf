#pragma once
// Touches, the mouse acting as a touch, and keys. Every source goes through the
// same injection calls: the window translates SDL events into them, and tests
// and the autoplay bot call them directly, so a bot's touch is a real touch.
//
// Injected events are queued and applied at the start of the next frame
// (Phase::Input); the touch list then holds each touch's state for that frame,
// and FrameEvents() the events themselves in order, so a tap that begins and
// ends within one frame is not lost.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// The state of one finger during the current frame. Positions are screen pixels, origin bottom left.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // movement since the previous frame
  Vec2 startPosition{0};  // where the touch began
  float deltaTime = 0;    // real seconds since the touch last moved
  int tapCount = 1;
};

// One injected change of a finger, in the order it happened.
struct TouchEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};
};

// Keys the game and the tools read; letters and digits use their ASCII codes.
enum class Key : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Num0 = '0',
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  A = 'A',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Left = 256,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

class Input : public EngineService {
 public:
  // The mouse takes this finger id while its left button is down.
  static constexpr int kMouseFingerId = 0;

  explicit Input(Engine& engine);
  ~Input() override;

  // --- injection (window, tests, bot) ---
  void InjectTouch(int fingerId, TouchPhase phase, Vec2 screenPosition);
  void InjectKey(Key key, bool down);
  // Ends every touch as canceled (focus lost, app paused).
  void CancelAllTouches();

  // Sees every event as it is queued, the window's, the bot's and the tests' alike
  // (a recording of a run); `key` is Key::None for a touch. One observer at a time.
  struct Injected {
    TouchEvent touch;
    Key key = Key::None;
    bool down = false;
  };
  void SetInjectionObserver(std::function<void(const Injected&)> observer) { observer_ = std::move(observer); }

  // --- reading, valid after this frame's Phase::Input ---
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& Touches() const { return touches_; }
  // The touch with this finger id this frame, or null.
  const Touch* FindTouch(int fingerId) const;
  // The events applied this frame, in injection order.
  const std::vector<TouchEvent>& FrameEvents() const { return frameEvents_; }
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  // The lowest finger id no touch holds (pending events included); sources that have
  // ids of their own (SDL fingers) map them through this.
  int FreeFingerId() const;

  // Applies the queued events; the engine calls it in Phase::Input.
  void BeginFrame(float realDeltaTime);

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  Engine& engine_;
  int hook_ = 0;
  std::vector<Touch> touches_;
  std::vector<TouchEvent> queue_;
  std::vector<TouchEvent> frameEvents_;
  std::vector<std::pair<Key, bool>> keyQueue_;
  std::vector<KeyState> keys_;
  std::function<void(const Injected&)> observer_;
};

// The engine's input service, made on first use (it joins Phase::Input at order 0).
Input& GetInput(Engine& engine);

}  // namespace engine
