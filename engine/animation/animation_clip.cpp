/*
 * Registers the clip types with reflection, checks a clip's data and samples its keys. Sampling
 * and Length both rely on keys being in time order, which Validate checks; OnEnable logs the first
 * problem and leaves the clip as it is. The animator then samples tracks through the two Sample
 * overloads and blends rotations with Nlerp.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {

void Vec3Key::Reflect(reflect::TypeBuilder<Vec3Key>& t) {
  // Times are in seconds, so the upper limit is one day.
  t.Field<&Vec3Key::time>("time").Range(0, 86400).Field<&Vec3Key::value>("value");
}
void QuatKey::Reflect(reflect::TypeBuilder<QuatKey>& t) {
  t.Field<&QuatKey::time>("time").Range(0, 86400).Field<&QuatKey::value>("value");
}

void TransformTrack::Reflect(reflect::TypeBuilder<TransformTrack>& t) {
  t.Field<&TransformTrack::path>("path")
      .Field<&TransformTrack::position>("position")
      .Field<&TransformTrack::rotation>("rotation")
      .Field<&TransformTrack::scale>("scale");
}

void PropertyTrack::Reflect(reflect::TypeBuilder<PropertyTrack>& t) {
  // The member `type` goes by the name componentType outside the code, and the animator's warnings
  // use that name too.
  t.Field<&PropertyTrack::path>("path")
      .Field<&PropertyTrack::type>("componentType")
      .Field<&PropertyTrack::field>("field")
      .Field<&PropertyTrack::curve>("curve");
}

void AnimationEvent::Reflect(reflect::TypeBuilder<AnimationEvent>& t) {
  t.Field<&AnimationEvent::time>("time")
      .Range(0, 86400)
      .Field<&AnimationEvent::method>("method")
      .Field<&AnimationEvent::argument>("argument")
      .Field<&AnimationEvent::intValue>("intValue")
      .AnyFinite()
      .Field<&AnimationEvent::floatValue>("floatValue")
      .AnyFinite()
      .Field<&AnimationEvent::stringValue>("stringValue")
      .Field<&AnimationEvent::boolValue>("boolValue");
}

void AnimationClip::Reflect(reflect::TypeBuilder<AnimationClip>& t) {
  t.Field<&AnimationClip::length>("length")
      .Range(0, 86400)
      .Field<&AnimationClip::tracks>("tracks")
      .Field<&AnimationClip::properties>("properties")
      .Field<&AnimationClip::events>("events");
}

void AnimationClip::OnEnable() {
  std::string error;
  if (!Validate(&error)) log::Error("{}", error);
}

namespace {
template <class Key>
bool InOrder(const std::vector<Key>& keys, const char* what, size_t track, std::string& where) {
  // Equal times pass. Two keys at one time make a jump: sampling at exactly that time gives the
  // later key's value.
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].time < keys[i - 1].time) {
      where = fmt::format("tracks[{}].{}[{}].time: keys go back in time ({} after {})", track, what, i, keys[i].time,
                          keys[i - 1].time);
      return false;
    }
  return true;
}
}  // namespace

// The loops stop at the first problem, so one message comes back. A negative length is tested last
// and replaces an earlier message. `error` is left alone when the clip passes.
bool AnimationClip::Validate(std::string* error) const {
  std::string where;
  bool ok = true;
  for (size_t i = 0; i < tracks.size() && ok; ++i)
    ok = InOrder(tracks[i].position, "position", i, where) && InOrder(tracks[i].rotation, "rotation", i, where) &&
         InOrder(tracks[i].scale, "scale", i, where);
  for (size_t i = 0; i < properties.size() && ok; ++i)
    if (properties[i].type.empty() || properties[i].field.empty()) {
      where = fmt::format("properties[{}]: needs a type and a field", i);
      ok = false;
    }
  for (size_t i = 0; i < events.size() && ok; ++i)
    if (events[i].method.empty()) {
      where = fmt::format("events[{}].method: empty", i);
      ok = false;
    }
  if (length < 0) {
    where = "length: below 0";
    ok = false;
  }
  if (!ok && error) *error = fmt::format("{}: {}", Path().empty() ? "AnimationClip '" + Name() + "'" : Path(), where);
  return ok;
}

// A set length wins. Otherwise the clip ends at its latest key or event: keys up to 1.2 and an
// event at 1.5 give 1.5. Reading back() is enough as keys are in time order; events need not be,
// so each is looked at.
float AnimationClip::Length() const {
  if (length > 0) return length;
  float end = 0;
  for (auto& t : tracks) {
    if (!t.position.empty()) end = std::max(end, t.position.back().time);
    if (!t.rotation.empty()) end = std::max(end, t.rotation.back().time);
    if (!t.scale.empty()) end = std::max(end, t.scale.back().time);
  }
  for (auto& p : properties)
    if (!p.curve.keys.empty()) end = std::max(end, p.curve.keys.back().time);
  for (auto& e : events) end = std::max(end, e.time);
  // Callers divide by the length, so a clip whose keys all sit at 0 must not return 0.
  return end > 0 ? end : 1.0f;
}

namespace {
// Needs at least one key, which both callers check. Times outside the keys hold the first or last
// value.
template <class Key, class Mix>
auto SampleKeys(const std::vector<Key>& keys, float time, Mix mix) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two tests above leave a time strictly inside the keys, so `hi` is neither the first key
  // nor the end and `lo` exists. With keys at 0, 1 and 3, time 1.5 lies between 1 and 3 and f is
  // 0.25.
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (time - lo->time) / span : 0;
  return mix(lo->value, hi->value, f);
}
}  // namespace

Vec3 AnimationClip::Sample(const std::vector<Vec3Key>& keys, float time, Vec3 fallback) {
  if (keys.empty()) return fallback;
  return SampleKeys(keys, time, [](Vec3 a, Vec3 b, float f) { return a + (b - a) * f; });
}

Quat AnimationClip::Nlerp(Quat a, Quat b, float t) {
  float d = glm::dot(a, b);
  // A quaternion and its negative are the same rotation. Flipping one when the dot product is
  // negative makes the blend take the shorter way round.
  if (d < 0) {
    b = -b;
    d = -d;
  }
  // Nlerp with its parameter bent to follow slerp's constant speed (after Arseny
  // Kapoulkine's fit): within 0.08 degrees of slerp at any angle.
  float A = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
  float B = 0.848013f + d * (-1.06021f + d * 0.215638f);
  float k = A * (t - 0.5f) * (t - 0.5f) + B;
  // The correction is zero at t = 0, 0.5 and 1, so the ends and the middle are exact. The blend of
  // two unit quaternions is shorter than one, hence the normalize.
  float u = t + t * (t - 0.5f) * (t - 1) * k;
  return glm::normalize(a * (1 - u) + b * u);
}

Quat AnimationClip::Sample(const std::vector<QuatKey>& keys, float time, Quat fallback) {
  if (keys.empty()) return fallback;
  return SampleKeys(keys, time, [](Quat a, Quat b, float f) { return Nlerp(a, b, f); });
}

}  // namespace engine
