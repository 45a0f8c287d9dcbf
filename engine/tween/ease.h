#pragma once
// Ease curves of the tweens. Every curve maps 0 to 0 and 1 to 1 (the flash family
// excepted, see below); Back and Elastic leave 0..1 on the way.

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  // Flashing: the value swings between start and end a number of times.
  //   overshoot: number of flashes n = max(1, round(overshoot)). Flash k (0-based) covers
  //     t in [k/n, (k+1)/n] and runs start -> end when k is even, end -> start when k is
  //     odd; so an odd n ends on the end value and an even n back on the start (blinks).
  //     Within a flash the shape is linear (Flash), in-quad (InFlash), out-quad (OutFlash)
  //     or in-out-quad (InOutFlash).
  //   period: decay in 0..1. The swings shrink linearly over the tween toward the value
  //     the flashing ends on, by that share at the end; 0 keeps every flash full.
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Back's overshoot; also the default flash count once rounded (2: there and back).
inline constexpr float kDefaultOvershoot = 1.70158f;
// 0 picks each curve's own default (elastic: 0.3, in-out elastic: 0.45; flash: no decay).
inline constexpr float kDefaultPeriod = 0.0f;

// The curve at t, clamped to 0..1.
float Evaluate(Ease ease, float t);
// With Back's overshoot, Elastic's period, or the flash count and decay.
float Evaluate(Ease ease, float t, float overshoot, float period);

// Name of the ease as written in data files ("OutQuad"); "Unknown" out of range.
const char* EaseName(Ease ease);
// Parses a name written by EaseName.
bool ParseEase(const char* name, Ease& out);

}  // namespace engine
