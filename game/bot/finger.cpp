#include "game/bot/finger.h"

#include "engine/input/input.h"

namespace Game::Bot {
namespace {

void Send(const Finger& f, engine::Input& input, engine::TouchPhase phase, engine::Vec2 point) {
  if (f.sink) {
    f.sink(kFinger, phase, point);
  } else {
    input.InjectTouch(kFinger, phase, point);
  }
}

}  // namespace

void Finger::Press(engine::Input& input, engine::Vec2 point, Grip why) {
  Send(*this, input, engine::TouchPhase::Began, point);
  down = true;
  grip = why;
  at = point;
  heldFrames = 0;
}

void Finger::MoveTo(engine::Input& input, engine::Vec2 point) {
  at = point;
  Send(*this, input, engine::TouchPhase::Moved, point);
}

void Finger::Lift(engine::Input& input) {
  if (!down) return;
  Send(*this, input, engine::TouchPhase::Ended, at);
  down = false;
  grip = Grip::None;
}

}  // namespace Game::Bot
