/*
 * Builds a list of step factories and plays it back as a single coroutine. Each builder call
 * appends a function that creates its routine only when that step is reached, and RunSteps awaits
 * them one after another. The list is held by shared pointer, so copies of a chain append to the
 * same steps.
 */
#include "game/foundation/helpers/routine_chain.h"

#include "engine/scene/engine.h"

namespace Utils::Extensions {

namespace {
engine::Routine Seconds(float s) { co_await engine::WaitForSeconds{s}; }
engine::Routine Once(std::function<void()> action) {
  if (action) action();
  co_return;
}
// Starts each non-empty routine under the owner's id, then polls the handles until none is
// running; with no routines the wait is already satisfied.
engine::Routine AllOf(engine::Component* owner, std::vector<Chain::RoutineFactory> routines) {
  std::vector<engine::RoutineHandle> running;
  for (auto& make : routines)
    if (make) running.push_back(owner->GetEngine().Routines().Start(make(), owner->Id()));
  // A named wait: g++ 12 destroys a temporary with captures twice in a co_await.
  auto allDone = engine::WaitUntil{[running] {
    for (auto& h : running)
      if (h.IsRunning()) return false;
    return true;
  }};
  co_await allDone;
}
}  // namespace

Chain& Chain::Run(RoutineFactory routine) {
  _steps->push_back([routine](engine::Component&) { return routine ? routine() : Once(nullptr); });
  return *this;
}
Chain& Chain::Wait(float seconds) {
  _steps->push_back([seconds](engine::Component&) { return Seconds(seconds); });
  return *this;
}
Chain& Chain::Call(std::function<void()> action) {
  _steps->push_back([action](engine::Component&) { return Once(action); });
  return *this;
}
Chain& Chain::Parallel(std::vector<RoutineFactory> routines) {
  _steps->push_back([routines](engine::Component& c) { return AllOf(&c, routines); });
  return *this;
}
Chain& Chain::Sequence(const Chain& other) {
  // Shares the other chain's list instead of copying it, so steps added to that chain before this
  // step runs are played too.
  auto steps = other._steps;
  _steps->push_back([steps](engine::Component& c) { return RunSteps(&c, steps); });
  return *this;
}

engine::Routine Chain::RunSteps(engine::Component* owner, std::shared_ptr<const Steps> steps) {
  for (auto& step : *steps) co_await step(*owner);
}

engine::RoutineHandle Chain::Start() const { return _owner->StartRoutine(RunSteps(_owner, _steps)); }

}  // namespace Utils::Extensions
