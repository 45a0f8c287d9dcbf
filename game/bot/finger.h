#pragma once
// The bot's one finger: where it is, whether it is down and what it is doing with it.

#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/math.h"

namespace engine {
class Input;
enum class TouchPhase : uint8_t;
}  // namespace engine
namespace Game {
class Enemy;
}

namespace Game::Bot {

// What the finger is holding down for: the grip decides how a new target or weapon lifts it.
enum class Grip { None, Sniper, Rifle, Throw, Stick };

// The touch id the bot's finger uses, apart from any a person or a test injects.
inline constexpr int kFinger = 9;

// Where the bot's touches go when not into the input service (the browser test sends them as
// the page's own touch events).
using TouchSink = std::function<void(int finger, engine::TouchPhase phase, engine::Vec2 at)>;
// One touch of the bot's: to `sink` when it is set, else injected into `input`.
void SendTouch(const TouchSink& sink, engine::Input& input, int finger, engine::TouchPhase phase, engine::Vec2 at);

struct Finger {
  bool down = false;
  Grip grip = Grip::None;
  engine::Vec2 at{0};
  int heldFrames = 0;
  int tries = 0;  // picks the aim height and the side of a slash
  engine::Handle<Game::Enemy> target;
  // A less than perfect hand: where the finger lands off the aim point, drawn anew for each
  // try, and the moment it may first touch a new target.
  engine::Vec2 aimOffset{0};
  int offsetForTry = -1;
  float readyAt = 0;
  // Set: the finger's touches go here instead of into the input service (the browser test
  // sends them back through the page's touch events).
  TouchSink sink;

  // Lands the finger at a point (a touch began there).
  void Press(engine::Input& input, engine::Vec2 point, Grip why);
  // Moves the finger that is down to a point.
  void MoveTo(engine::Input& input, engine::Vec2 point);
  // Lifts the finger if it is down (a touch ended).
  void Lift(engine::Input& input);
};

}  // namespace Game::Bot
