#pragma once
// Routine chains: steps (run a routine, wait, call, run several side by side, run
// another chain) built in a line and run as one routine on a component.

#include <functional>
#include <memory>
#include <vector>

#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace Utils::Extensions {

class Chain {
 public:
  using RoutineFactory = std::function<engine::Routine()>;
  explicit Chain(engine::Component& owner) : _owner(&owner), _steps(std::make_shared<Steps>()) {}

  Chain& Run(RoutineFactory routine);
  Chain& Wait(float seconds);
  Chain& Call(std::function<void()> action);
  // Every routine at once; the step ends when the last of them has.
  Chain& Parallel(std::vector<RoutineFactory> routines);
  // Another chain's steps, in order, as one step of this one.
  Chain& Sequence(const Chain& other);

  // Runs the steps on the owner; they stop with it.
  engine::RoutineHandle Start() const;

 private:
  using Step = std::function<engine::Routine(engine::Component&)>;
  using Steps = std::vector<Step>;
  static engine::Routine RunSteps(engine::Component* owner, std::shared_ptr<const Steps> steps);
  engine::Component* _owner;
  std::shared_ptr<Steps> _steps;
};

// A chain bound to the component.
inline Chain StartChain(engine::Component& component) { return Chain(component); }

}  // namespace Utils::Extensions
