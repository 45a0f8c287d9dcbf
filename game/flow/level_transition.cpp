#include "game/flow/level_transition.h"

#include "engine/reflect/builder.h"

namespace Game {

void LevelTransition::Hide(float delay, std::function<void()> onOver) {
  // A show still waiting for its delay would replace this hide and drop its action (a reload).
  StopAllRoutines();
  _onHide = std::move(onOver);
  if (auto* a = hideAnimation.Get()) a->SetNormalizedTime(0);
  if (delay <= 0) Play(false);
  else StartRoutine(PlayAfter(delay, false));
}

void LevelTransition::Show(float delay, std::function<void()> onOver) {
  _onShow = std::move(onOver);
  if (auto* a = hideAnimation.Get()) a->SetNormalizedTime(1);
  if (delay <= 0) Play(true);
  else StartRoutine(PlayAfter(delay, true));
}

engine::Routine LevelTransition::PlayAfter(float delay, bool backward) {
  co_await engine::WaitForSeconds{delay};
  Play(backward);
}

void LevelTransition::Play(bool backward) {
  Kit::CurtainAnimation* a = hideAnimation.Get();
  if (!a) return;  // a required reference: without it the request goes no further
  engine::Handle<LevelTransition> self(this);
  a->Play(
      [self, backward] {
        if (LevelTransition* t = self.Get()) backward ? t->OnShowOver() : t->OnHideOver();
      },
      backward);
}

void LevelTransition::OnHideOver() {
  if (_onHide) {
    auto action = _onHide;  // the action may replace the stored one
    action();
  }
}

void LevelTransition::OnShowOver() {
  if (_onShow) {
    auto action = _onShow;
    action();
  }
}

void LevelTransition::Reflect(engine::reflect::TypeBuilder<LevelTransition>& t) {
  t.Base<engine::Component>()
      .Field<&LevelTransition::keepAlive>("keepAlive")
      .Field<&LevelTransition::hideAnimation>("hideAnimation")
      .Method<&LevelTransition::OnHideOver>("OnHideOver")
      .Method<&LevelTransition::OnShowOver>("OnShowOver");
}

}  // namespace Game
