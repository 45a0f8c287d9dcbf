/*
 * Evaluates a keyframe curve by clamping outside the key range and by cubic Hermite interpolation
 * between the two keys around the time.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace engine {

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The clamps above leave t strictly between the end keys, so both neighbours exist.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, hence the dt factors: Linear(0, 0, 2, 4) at t = 1 gives
  // 2.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

}  // namespace engine
