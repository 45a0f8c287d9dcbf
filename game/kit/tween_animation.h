#pragma once
// A looping tween set up in data, like the tweening library's animation component: a
// scale, a move (offset from where the target stands) or a fade of the target's
// graphic, from the target's own value to `endValue`. Rewind puts the target back at
// its start and stops; Restart rewinds and plays from the start.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace Kit {

enum class TweenAnimationType : uint8_t { Scale, Move, Fade };
enum class TweenLoopType : uint8_t { Restart, Yoyo };

class TweenAnimation : public engine::Component {
 public:
  TweenAnimationType animationType = TweenAnimationType::Scale;
  engine::Handle<engine::Node> target;      // none: this node
  engine::Vec3 endValue{1.2f, 1.2f, 1.2f};  // the end scale, or the offset of a move
  float endAlpha = 0.f;                     // the end of a fade
  float duration = 0.5f;                    // seconds of one pass
  engine::Ease ease = engine::Ease::InOutSine;
  int32_t loops = -1;  // passes to play; -1 forever
  TweenLoopType loopType = TweenLoopType::Yoyo;
  bool autoPlay = true;          // Restart whenever enabled
  bool ignoreTimeScale = false;  // real time: runs on while the game is frozen

  void Play();
  void Pause();
  void Rewind();
  void Restart();
  bool IsPlaying() const { return _playing; }
  int32_t CompletedPasses() const { return _passes; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<TweenAnimation>& t);

 private:
  engine::Node* Target() const;
  void CaptureStart();
  void Apply(float t);
  void StartPass();
  bool _captured = false;
  bool _playing = false;
  bool _forward = true;
  int32_t _passes = 0;
  float _progress = 0;  // 0 at the start value, 1 at the end value
  engine::Vec3 _startScale{1}, _startPosition{0};
  float _startAlpha = 1;
  engine::Tween _tween;
};

void RegisterTweenAnimationTypes(engine::reflect::Registry& registry);

}  // namespace Kit
