#pragma once
// The curtain's animation: a normalised time from 0 (open) to 1 (closed) that
// plays forward or backward in real time and reports when it is done.

#include <functional>

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Graphic;
}
namespace Kit {

class CurtainAnimation : public engine::Component {
 public:
  float duration = 0.35f;                // seconds for a full close or open
  engine::Handle<engine::Node> curtain;  // optional: active while the curtain is not fully open
  engine::Handle<engine::Graphic> fade;  // optional: its alpha follows the normalised time
  engine::Event<float> onTimeChanged;    // the normalised time after each change (for interface bindings)

  float NormalizedTime() const { return _time; }
  void SetNormalizedTime(float t);
  // Plays from the current time towards 1 (or 0 when backward) and then calls
  // `callback`. A new Play replaces a running one, whose callback is dropped.
  void Play(std::function<void()> callback, bool playBackward = false);
  bool IsPlaying() const { return _playing; }

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<CurtainAnimation>& t);

 private:
  void Finish();
  float _time = 0;
  bool _playing = false;
  bool _backward = false;
  std::function<void()> _callback;
};

}  // namespace Kit
