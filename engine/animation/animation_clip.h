#pragma once
// A keyframed clip: local position, rotation and scale of nodes found by path
// below the animator's node, float fields of components found by registered
// type and field name, and timed events that call a named method.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/reflect/fwd.h"

namespace engine {

struct Vec3Key {
  float time = 0;
  Vec3 value{0};
  static void Reflect(reflect::TypeBuilder<Vec3Key>& t);
};

struct QuatKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
  static void Reflect(reflect::TypeBuilder<QuatKey>& t);
};

// One node's local transform over time; keys in time order, linear between them.
struct TransformTrack {
  std::string path;  // child names from the animator's node, "a/b"; empty for the node itself
  std::vector<Vec3Key> position;
  std::vector<QuatKey> rotation;
  std::vector<Vec3Key> scale;
  static void Reflect(reflect::TypeBuilder<TransformTrack>& t);
};

// A float (or int, or bool) field of the first component of `type` (or derived) on the node at `path`.
struct PropertyTrack {
  std::string path;
  std::string type;   // registered type name, e.g. an interface group
  std::string field;  // field name, e.g. "alpha"
  Curve curve;
  static void Reflect(reflect::TypeBuilder<PropertyTrack>& t);
};

enum class EventArgument : int32_t { None = 0, Int = 1, Float = 2, String = 3, Bool = 4 };

// Calls `method` on the components of the animator's node when play passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string method;
  EventArgument argument = EventArgument::None;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue{};
  bool boolValue = false;
  static void Reflect(reflect::TypeBuilder<AnimationEvent>& t);
};

class AnimationClip : public Asset {
 public:
  float length = 0;  // seconds; 0 takes the last key or event
  std::vector<TransformTrack> tracks;
  std::vector<PropertyTrack> properties;
  std::vector<AnimationEvent> events;

  // Checks the keys; logs any error with the file and field.
  void OnEnable() override;
  bool Validate(std::string* error = nullptr) const;
  // Seconds of one pass; never 0 (an empty clip lasts one second, as an empty state does).
  float Length() const;

  // Spherical blend without trigonometry, within 0.08 degrees of slerp.
  static Quat Nlerp(Quat a, Quat b, float t);
  static Vec3 Sample(const std::vector<Vec3Key>& keys, float time, Vec3 fallback);
  static Quat Sample(const std::vector<QuatKey>& keys, float time, Quat fallback);
  static void Reflect(reflect::TypeBuilder<AnimationClip>& t);
};

}  // namespace engine
