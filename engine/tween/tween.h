#pragma once
// Tweens: values, node transforms and jumps moved over time with an ease.
//
//   Tween t = Tweens(engine).MoveTo(node, target, 0.5f).SetEase(Ease::Linear);
//   co_await t;  // inside a routine: resumes the frame after it ends
//
// The manager advances every tween once per frame in the engine's tween phase,
// by the game delta (frozen at time scale 0) or, for real-time tweens, the real
// delta. Start values are read when a tween starts, after its delay.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/engine.h"
#include "engine/tween/ease.h"

namespace engine {

class Node;
class TweenManager;

// Weak handle to a tween. Reads inactive once the tween ends, is killed or loses its
// target; a recycled slot never revives an old handle. Setting options on an inactive
// handle does nothing. Handles must not outlive their engine.
class Tween {
 public:
  Tween() = default;

  // The options return the handle so they chain; they apply to the tween, not the handle.
  Tween SetEase(Ease ease) const;
  // With Back's overshoot and Elastic's period, or the flash count and decay (see Ease).
  Tween SetEase(Ease ease, float overshoot, float period) const;
  // Seconds before the tween starts and reads its start value; only before it starts.
  Tween SetDelay(float seconds) const;
  // Advances by real time, ignoring the time scale.
  Tween SetRealTime(bool realTime = true) const;
  // Ties a value tween to an object: killed with it and reached by KillTweensOf.
  Tween SetTarget(const Object* target) const;
  // Called after every step that moved the value, the last one included.
  Tween OnUpdate(std::function<void()> callback) const;
  // Called once, on reaching the end or on Kill(true); not when killed otherwise.
  Tween OnComplete(std::function<void()> callback) const;

  // Stops the tween where it stands, or with `complete` sets its end value and completes it.
  void Kill(bool complete = false) const;

  // True while waiting out its delay or running.
  bool IsActive() const;
  // What a routine's `co_await` tests.
  bool IsDone() const { return !IsActive(); }
  explicit operator bool() const { return IsActive(); }
  // Seconds run since the delay ended; 0 when inactive.
  float Elapsed() const;
  // 0 when inactive.
  float Duration() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}
  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Owns and advances the tweens of one engine. Records live in a pool, so a frame
// of running tweens allocates nothing; callbacks may start and kill tweens at
// any time, and tweens started during the tween pass take their first step the
// next frame.
class TweenManager final : public EngineService {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A value from `from` to `to`, passed to `setter` on every step.
  Tween Float(std::function<void(float)> setter, float from, float to, float duration);
  // The same, starting from what `getter` returns when the tween starts.
  Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

  // Node tweens; they die with their node (killed, not completed). A null node gives an
  // inactive handle and an error in the log.
  Tween MoveTo(Node* node, Vec3 position, float duration);
  Tween LocalMoveTo(Node* node, Vec3 position, float duration);
  // Along the shortest arc between the two orientations.
  Tween RotateTo(Node* node, Quat rotation, float duration);
  Tween LocalRotateTo(Node* node, Quat rotation, float duration);
  // Euler angles in degrees, each eased on its own the short way round (at most 180°),
  // starting from the node's current angles as ToEulerDegrees reads them.
  Tween RotateToEuler(Node* node, Vec3 degrees, float duration);
  Tween LocalRotateToEuler(Node* node, Vec3 degrees, float duration);
  Tween ScaleTo(Node* node, Vec3 localScale, float duration);
  // World-space jump to `destination` in `hops` hops (at least one) rising `height` above the
  // straight path. The ease drives the travel along that path; each hop is a parabola in
  // time on top of it (peaking half-way through the hop), so air time does not depend on the
  // ease. Ends exactly on `destination`.
  Tween JumpTo(Node* node, Vec3 destination, float height, int hops, float duration);

  // Kills every tween whose node or target is `target`; with `complete` each one
  // completes. Tweens started by those completions live on.
  void KillTweensOf(const Object* target, bool complete = false);
  void KillAll(bool complete = false);
  // Tweens waiting out a delay or running.
  size_t ActiveCount() const { return activeCount_; }

  // One frame: the engine's tween phase calls it with the game and real deltas.
  void Update(float gameDelta, float realDelta);

 private:
  friend class Tween;
  struct Record;
  enum class Kind : uint8_t;

  Tween Create(Kind kind, Node* node, float duration);
  // A node tween of `kind` ending at `to` (or `qTo` for rotations); `what` names it in errors.
  Tween CreateNodeTween(Kind kind, Node* node, float duration, const char* what, Vec3 to, Quat qTo = Quat(1, 0, 0, 0));
  Record* Resolve(uint32_t index, uint32_t generation) const;
  Record& At(uint32_t index) const;
  void Kill(Record& r, bool complete);
  bool Start(Record& r);
  void Apply(Record& r, float eased, float t);
  void Finish(Record& r, bool complete, bool setEnd);
  void Free(uint32_t index);

  Engine& engine_;
  int hook_ = 0;
  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // slots to step; dead ones are dropped by the next pass
  size_t activeCount_ = 0;
  uint32_t slotCount_ = 0;
  bool updating_ = false;
};

// The engine's tween manager, created on first use.
TweenManager& Tweens(Engine& engine);

}  // namespace engine
