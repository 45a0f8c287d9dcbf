#pragma once
// A curve of keyframes with Hermite tangents, evaluated by time.

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

struct Curve {
  std::vector<Keyframe> keys;  // sorted by time

  // Clamped to the first and last keys outside their range; 0 with no keys.
  float Evaluate(float time) const;
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float value) { return Curve{{{0, value, 0, 0}}}; }
  bool operator==(const Curve&) const = default;
};

}  // namespace engine
