/*
 * Animates a node's scale, position or alpha through a progress value from 0 to 1, repeated in
 * passes. Play captures the start values once and calls StartPass, which runs an engine tween that
 * feeds Apply; its completion counts the pass and either stops or starts the next one. _progress,
 * _forward and _passes survive Pause, so Play continues from there, while Rewind resets them.
 */
#include "game/kit/tween_animation.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"

namespace Kit {

engine::Node* TweenAnimation::Target() const {
  engine::Node* n = target.Get();
  return n ? n : GetNode();
}

void TweenAnimation::CaptureStart() {
  // Captured once, so that Rewind returns to the original values even from the middle of a pass.
  // Without a node nothing is marked, and the next call tries again.
  if (_captured) return;
  engine::Node* n = Target();
  if (!n) return;
  _captured = true;
  _startScale = n->LocalScale();
  _startPosition = n->LocalPosition();
  if (auto* g = n->GetComponent<engine::Graphic>()) _startAlpha = g->color.a;
}

void TweenAnimation::Apply(float t) {
  _progress = t;
  engine::Node* n = Target();
  if (!n) return;
  // endValue is the final scale for Scale but an offset for Move: at t = 0.5, a scale from 1 to 3
  // gives 2, while a position of 10 with endValue 4 gives 12.
  switch (animationType) {
    case TweenAnimationType::Scale: n->SetLocalScale(_startScale + (endValue - _startScale) * t); break;
    case TweenAnimationType::Move: n->SetLocalPosition(_startPosition + endValue * t); break;
    case TweenAnimationType::Fade:
      if (auto* g = n->GetComponent<engine::Graphic>()) {
        engine::Color c = g->color;
        c.a = _startAlpha + (endAlpha - _startAlpha) * t;
        g->SetColor(c);
      }
      break;
  }
}

void TweenAnimation::StartPass() {
  const float from = _progress, to = _forward ? 1.f : 0.f;
  // A pass resumed after a pause runs only the rest of its way.
  const float span = from > to ? from - to : to - from;
  // The callbacks hold a handle instead of `this`, so they do nothing once the component is gone.
  engine::Handle<TweenAnimation> self(this);
  // The time shrinks with the distance left: resumed forward at 0.25 with a duration of 2, the
  // pass takes 1.5 seconds. A zero span takes the full duration.
  _tween = engine::Tweens(GetEngine())
               .Float(
                   [self](float v) {
                     if (auto* a = self.Get()) a->Apply(v);
                   },
                   from, to, duration * (span > 0 ? span : 1.f))
               .SetEase(ease)
               .SetRealTime(ignoreTimeScale)
               .SetTarget(this)
               .OnComplete([self] {
                 TweenAnimation* a = self.Get();
                 if (!a || !a->_playing) return;
                 ++a->_passes;
                 // A negative loops value never ends. With loops 2 and Yoyo, the passes run 0 to 1
                 // and 1 to 0, then stop.
                 if (a->loops >= 0 && a->_passes >= a->loops) {
                   a->_playing = false;
                   return;
                 }
                 // Progress or direction must change before StartPass, which reads both to choose
                 // its range.
                 if (a->loopType == TweenLoopType::Yoyo) a->_forward = !a->_forward;
                 else a->Apply(0.f);
                 a->StartPass();
               });
}

void TweenAnimation::Play() {
  if (_playing || !IsActiveAndEnabled()) return;
  CaptureStart();
  // A finished animation does not play again until Rewind clears _passes; with loops 0 it never
  // starts.
  if (loops >= 0 && _passes >= loops) return;
  _playing = true;
  StartPass();
}

void TweenAnimation::Pause() {
  _tween.Kill();
  _playing = false;
}

void TweenAnimation::Rewind() {
  _tween.Kill();
  _playing = false;
  _forward = true;
  _passes = 0;
  // The start values must be known before Apply writes them back, as Rewind may run before any
  // Play.
  CaptureStart();
  Apply(0.f);
}

void TweenAnimation::Restart() {
  Rewind();
  Play();
}

void TweenAnimation::OnEnable() {
  // With autoPlay, enabling starts over from the beginning; without it, an animation paused by
  // OnDisable waits for Play.
  if (autoPlay) Restart();
}
void TweenAnimation::OnDisable() { Pause(); }
void TweenAnimation::OnDestroy() { _tween.Kill(); }

void TweenAnimation::Reflect(engine::reflect::TypeBuilder<TweenAnimation>& t) {
  t.Base<engine::Component>()
      .Field<&TweenAnimation::animationType>("animationType")
      .Field<&TweenAnimation::target>("target")
      .Field<&TweenAnimation::endValue>("endValue")
      .Field<&TweenAnimation::endAlpha>("endAlpha")
      .Range(0, 1)
      .Field<&TweenAnimation::duration>("duration")
      .Range(0, 3600)
      .Field<&TweenAnimation::ease>("ease")
      .Field<&TweenAnimation::loops>("loops")
      .Range(-1, 1000000)
      .Field<&TweenAnimation::loopType>("loopType")
      .Field<&TweenAnimation::autoPlay>("autoPlay")
      .Field<&TweenAnimation::ignoreTimeScale>("ignoreTimeScale")
      .Method<&TweenAnimation::Play>("Play")
      .Method<&TweenAnimation::Pause>("Pause")
      .Method<&TweenAnimation::Rewind>("Rewind")
      .Method<&TweenAnimation::Restart>("Restart");
}

void RegisterTweenAnimationTypes(engine::reflect::Registry& r) {
  engine::reflect::AddEnum<TweenAnimationType>(
      r, "TweenAnimationType",
      {{"Scale", TweenAnimationType::Scale}, {"Move", TweenAnimationType::Move}, {"Fade", TweenAnimationType::Fade}});
  engine::reflect::AddEnum<TweenLoopType>(r, "TweenLoopType",
                                          {{"Restart", TweenLoopType::Restart}, {"Yoyo", TweenLoopType::Yoyo}});
  engine::reflect::Add<TweenAnimation>(r, "TweenAnimation");
}

}  // namespace Kit
