#include "game/bot/finger.h"

#include "engine/input/input.h"

namespace Game::Bot {

void Finger::Press(engine::Input& input, engine::Vec2 point, Grip why) {
  input.InjectTouch(kFinger, engine::TouchPhase::Began, point);
  down = true;
  grip = why;
  at = point;
  heldFrames = 0;
}

void Finger::MoveTo(engine::Input& input, engine::Vec2 point) {
  at = point;
  input.InjectTouch(kFinger, engine::TouchPhase::Moved, point);
}

void Finger::Lift(engine::Input& input) {
  if (!down) return;
  input.InjectTouch(kFinger, engine::TouchPhase::Ended, at);
  down = false;
  grip = Grip::None;
}

}  // namespace Game::Bot
