#pragma once
// The weapon button's hint animation: the marker breathes in scale while it shows.
// Rewind puts it back at its first frame, Restart plays it again from there.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace Game::UI {

class UIHintPulse : public engine::Component {
 public:
  float minScale = 0.85f;
  float maxScale = 1.15f;
  float period = 0.6f;  // seconds of one swell and shrink

  void Rewind();
  void Restart();
  bool IsPlaying() const { return _playing; }

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  static void Reflect(engine::reflect::TypeBuilder<UIHintPulse>& t);

 private:
  void Stop();
  void Swell(bool up);
  engine::Tween _tween;
  bool _playing = false;
};

}  // namespace Game::UI
