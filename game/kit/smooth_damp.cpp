/*
 * Moves a scalar or a vector one time step towards a target, as a damped spring whose speed the
 * caller keeps between calls. Both versions limit the distance, integrate, then check for
 * overshoot.
 */
#include "game/kit/smooth_damp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Kit {

namespace {
// Approximates exp(-x) by a polynomial: omega 4 and dt 0.1 give x = 0.4 and a result of about
// 0.67.
float Decay(float omega, float dt) {
  float x = omega * dt;
  return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float decay = Decay(omega, dt);
  float change = current - target;
  float originalTo = target;
  // maxSpeed must not be negative, as clamp needs ordered bounds. With maxSpeed 10 and smoothTime
  // 0.5, a distance of 8 is cut to 5.
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    velocity = 0.f;
  }
  return output;
}

engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime,
                        float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float decay = Decay(omega, dt);
  engine::Vec3 change = current - target;
  engine::Vec3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Limiting the length rather than each axis keeps the direction of travel.
  if (len > maxChange && len > 0.f) change = change / len * maxChange;
  target = current - change;
  engine::Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  engine::Vec3 output = target + (change + temp) * decay;
  // A positive dot product means the step went beyond the real target, not the shortened one.
  if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
    output = originalTo;
    velocity = engine::Vec3(0);
  }
  return output;
}

}  // namespace Kit
