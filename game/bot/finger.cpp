/*
 * Sends the bot's touches and keeps the finger's state in step with them, so a lift ends the touch
 * at the last point it was sent to.
 */
#include "game/bot/finger.h"

#include "engine/input/input.h"

namespace Game::Bot {
void SendTouch(const TouchSink& sink, engine::Input& input, int finger, engine::TouchPhase phase, engine::Vec2 at) {
  if (sink) sink(finger, phase, at);
  else input.InjectTouch(finger, phase, at);
}

void Finger::Press(engine::Input& input, engine::Vec2 point, Grip why) {
  SendTouch(sink, input, kFinger, engine::TouchPhase::Began, point);
  down = true;
  grip = why;
  at = point;
  heldFrames = 0;
}

void Finger::MoveTo(engine::Input& input, engine::Vec2 point) {
  at = point;
  SendTouch(sink, input, kFinger, engine::TouchPhase::Moved, point);
}

void Finger::Lift(engine::Input& input) {
  // A second lift sends nothing, so one press never gets two Ended touches.
  if (!down) return;
  SendTouch(sink, input, kFinger, engine::TouchPhase::Ended, at);
  down = false;
  grip = Grip::None;
}

}  // namespace Game::Bot
