/*
 * Converts between Euler angles and quaternions and provides look, angle and step helpers.
 * EulerDegrees and ToEulerDegrees must keep the same rotation order, since the second solves the
 * matrix that the first one's product stands for.
 */
#include "engine/core/math.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

Quat EulerDegrees(Vec3 d) {
  Vec3 r = glm::radians(d);
  Quat qx = glm::angleAxis(r.x, kRight);
  Quat qy = glm::angleAxis(r.y, kUp);
  Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat q) {
  q = glm::normalize(q);
  // Inverse of qy * qx * qz: the rotation matrix's third column and second row.
  float sinX = 2.f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin returns NaN.
  sinX = std::fmax(-1.f, std::fmin(1.f, sinX));
  float x = std::asin(sinX);
  float y, z;
  if (std::fabs(sinX) < 0.9999f) {
    y = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z));
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    if (deg < 0) deg += 360.f;
    // Collapses tiny negative angles: -0.0001 becomes 359.9999 and then 0.
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return kIdentity;
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Looking straight along `up`: pick any perpendicular right axis.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kUp, f);
  }
  r = glm::normalize(r);
  // Recomputed because the given up need not be perpendicular to forward.
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // Angles below about 0.16 degrees read as exactly 0.
  if (d > 1.f - 1e-6f) return 0;
  return glm::degrees(2.f * std::acos(std::fmin(d, 1.f)));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 delta = target - current;
  float dist = glm::length(delta);
  // Returning target itself keeps the last step from overshooting.
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + delta / dist * maxDelta;
}

}  // namespace engine
