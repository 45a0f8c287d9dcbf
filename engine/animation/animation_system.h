#pragma once
// Runs the animators, then the IK solvers, in Phase::Animate, and fires the
// animation events collected while the animators advanced.

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/engine.h"

namespace engine {

class Animator;
class AnimationClip;
class IKSolver;

class AnimationSystem final : public EngineService {
 public:
  static constexpr int kAnimatorOrder = 0;  // Phase::Animate, after the navigation agents (-100)
  static constexpr int kSolverOrder = 100;  // after every animator

  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;

  // Advances every enabled animator by `dt`, fires their events, then runs the solvers.
  void Update(float dt);
  void Solve();

  // Queued by Animator::Advance: `clip`'s event `index` for the components of `animator`'s node.
  void QueueEvent(Animator& animator, const AnimationClip& clip, int index);
  // Fires the queued events, in the order they were passed.
  void FireQueuedEvents();
  // Calls an event's method on every enabled component of the node that has it.
  void FireEvent(Animator& animator, const AnimationClip& clip, int index);

 private:
  friend class Animator;
  friend class IKSolver;
  struct Queued {
    Handle<Animator> animator;
    const AnimationClip* clip;
    int index;
  };
  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<IKSolver*> solvers_;
  std::vector<Handle<Animator>> snapshot_;
  std::vector<Handle<IKSolver>> solverSnapshot_;
  std::vector<Queued> events_, firing_;
  std::vector<std::pair<const AnimationClip*, int>> unheard_;  // events warned about once
  std::vector<Handle<Component>> receivers_;
  int animateHook_ = 0, solveHook_ = 0;
};

AnimationSystem& GetAnimationSystem(Engine& engine);
AnimationSystem* FindAnimationSystem(Engine& engine);

}  // namespace engine
