/*
 * Loops a node's scale between two sizes by chaining one-way tweens, each starting the opposite
 * one when it completes. The _playing flag gates the chain, so after Stop no further leg starts
 * until Restart.
 */
#include "game/weapons/ui/ui_hint_pulse.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace Game::UI {

void UIHintPulse::Stop() {
  _playing = false;
  if (_tween.IsActive()) _tween.Kill(false);
  _tween = engine::Tween();
}

void UIHintPulse::Rewind() {
  Stop();
  GetNode()->SetLocalScale(engine::Vec3(minScale));
}

void UIHintPulse::Restart() {
  Rewind();
  if (!GetNode()->ActiveInHierarchy() || !(period > 0.f)) return;
  _playing = true;
  Swell(true);
}

// Each leg takes half the period: 0.6 gives 0.3 s up and 0.3 s down. The callback holds a handle,
// so the chain ends if the component is destroyed meanwhile.
void UIHintPulse::Swell(bool up) {
  if (!_playing) return;
  engine::Handle<UIHintPulse> self(this);
  _tween = engine::Tweens(GetEngine())
               .ScaleTo(GetNode(), engine::Vec3(up ? maxScale : minScale), period * 0.5f)
               .SetEase(engine::Ease::InOutSine)
               .OnComplete([self, up] {
                 if (UIHintPulse* p = self.Get()) p->Swell(!up);
               });
}

void UIHintPulse::Reflect(engine::reflect::TypeBuilder<UIHintPulse>& t) {
  t.Base<engine::Component>()
      .Field<&UIHintPulse::minScale>("minScale")
      .Range(0, 10)
      .Field<&UIHintPulse::maxScale>("maxScale")
      .Range(0, 10)
      .Field<&UIHintPulse::period>("period")
      .Range(0.01, 60)
      .Method<&UIHintPulse::Rewind>("Rewind")
      .Method<&UIHintPulse::Restart>("Restart");
}

}  // namespace Game::UI
