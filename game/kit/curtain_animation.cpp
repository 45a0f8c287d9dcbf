#include "game/kit/curtain_animation.h"

#include "engine/core/math.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/graphic.h"

namespace Kit {

void CurtainAnimation::SetNormalizedTime(float t) {
  time_ = engine::Clamp01(t);
  if (engine::Node* n = curtain.Get()) n->SetActive(time_ > 0);
  if (engine::Graphic* g = fade.Get()) g->color.a = time_;
  onTimeChanged.Invoke(time_);
}

void CurtainAnimation::Play(std::function<void()> callback, bool playBackward) {
  callback_ = std::move(callback);
  backward_ = playBackward;
  playing_ = true;
  if (duration <= 0 || (backward_ ? time_ <= 0 : time_ >= 1)) {
    SetNormalizedTime(backward_ ? 0.f : 1.f);
    Finish();
  }
}

void CurtainAnimation::Update() {
  if (!playing_) return;
  float step = GetEngine().GetTime().unscaledDeltaTime / duration;
  SetNormalizedTime(time_ + (backward_ ? -step : step));
  if (backward_ ? time_ <= 0 : time_ >= 1) Finish();
}

void CurtainAnimation::Finish() {
  playing_ = false;
  // Taken out first: the callback may start the next play.
  auto done = std::move(callback_);
  callback_ = nullptr;
  if (done) done();
}

void CurtainAnimation::Reflect(engine::reflect::TypeBuilder<CurtainAnimation>& t) {
  t.Base<engine::Component>()
      .Field<&CurtainAnimation::duration>("duration")
      .Field<&CurtainAnimation::curtain>("curtain")
      .Field<&CurtainAnimation::fade>("fade")
      .Field<&CurtainAnimation::onTimeChanged>("onTimeChanged")
      .Method<&CurtainAnimation::SetNormalizedTime>("SetNormalizedTime");
}

}  // namespace Kit
