/*
 * Drives a curtain by moving one clamped time between 0 and 1 and passing it to the node, the fade
 * and the event. Play sets the direction and the callback, Update advances the time each frame,
 * and Finish ends the play and runs the callback.
 */
#include "game/kit/curtain_animation.h"

#include "engine/core/math.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/graphic.h"

namespace Kit {

void CurtainAnimation::SetNormalizedTime(float t) {
  _time = engine::Clamp01(t);
  if (engine::Node* n = curtain.Get()) n->SetActive(_time > 0);
  if (engine::Graphic* g = fade.Get()) g->color.a = _time;
  onTimeChanged.Invoke(_time);
}

void CurtainAnimation::Play(std::function<void()> callback, bool playBackward) {
  _callback = std::move(callback);
  _backward = playBackward;
  _playing = true;
  // With nothing left to play, the callback runs before Play returns. This also keeps a play
  // started with zero duration away from the division in Update.
  if (duration <= 0 || (_backward ? _time <= 0 : _time >= 1)) {
    SetNormalizedTime(_backward ? 0.f : 1.f);
    Finish();
  }
}

void CurtainAnimation::Update() {
  if (!_playing) return;
  // A duration of 0.35 and a frame of 0.07 seconds give a step of 0.2, so about five frames from
  // end to end.
  float step = GetEngine().GetTime().unscaledDeltaTime / duration;
  SetNormalizedTime(_time + (_backward ? -step : step));
  if (_backward ? _time <= 0 : _time >= 1) Finish();
}

void CurtainAnimation::Finish() {
  _playing = false;
  // Taken out first: the callback may start the next play.
  auto done = std::move(_callback);
  _callback = nullptr;
  if (done) done();
}

void CurtainAnimation::Reflect(engine::reflect::TypeBuilder<CurtainAnimation>& t) {
  t.Base<engine::Component>()
      .Field<&CurtainAnimation::duration>("duration")
      .Range(0, 60)
      .Field<&CurtainAnimation::curtain>("curtain")
      .Field<&CurtainAnimation::fade>("fade")
      .Field<&CurtainAnimation::onTimeChanged>("onTimeChanged")
      .Method<&CurtainAnimation::SetNormalizedTime>("SetNormalizedTime");
}

}  // namespace Kit
