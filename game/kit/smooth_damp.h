#pragma once
// The critically damped spring smoothing (Game Programming Gems 4, 1.10): moves a value
// towards its target with a speed limit, the velocity carried between calls. A step
// that would pass the target stops on it with zero velocity.

#include "engine/core/math.h"

namespace Kit {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime,
                        float maxSpeed, float deltaTime);

}  // namespace Kit
