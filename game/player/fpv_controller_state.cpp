/*
 * Shared behaviour of the controller's states: clocks, cached lookups of the controller and
 * animator, facing, and the list of routines a state has started. Entry enables the component and
 * resets its clocks; exit only disables it. Work therefore outlives an exit until it ends or
 * CancelWork stops it, and reports back through Finish.
 */
#include "game/player/fpv_controller_state.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/player/fpv_controller.h"

namespace Game {

void FPVControllerState::OnUpdate() {
  const engine::Time& time = GetEngine().GetTime();
  _stateTime += time.deltaTime;
  _stateUnscaledTime += time.unscaledDeltaTime;
}

void FPVControllerState::OnEnterState(FPVControllerState* previousState, const StateData& data) {
  SetEnabled(true);
  _previousState = previousState;
  _stateData = data;
  _stateTime = 0;
  _stateUnscaledTime = 0;
}

void FPVControllerState::OnExitState() { SetEnabled(false); }

FPVController* FPVControllerState::Controller() {
  // The search runs again whenever the handle is empty, so a controller missing at first is still
  // found later.
  if (!_controller && GetNode()) _controller = GetNode()->GetComponentInParent<FPVController>();
  return _controller.Get();
}

engine::Animator* FPVControllerState::Animator() {
  if (!_animator)
    if (FPVController* c = Controller()) _animator = c->GetNode()->GetComponentInChildren<engine::Animator>();
  return _animator.Get();
}

void FPVControllerState::SetAnimatorBool(std::string_view name, bool value) {
  if (engine::Animator* a = Animator()) a->SetBool(name, value);
}

void FPVControllerState::SetAnimatorFloat(std::string_view name, float value) {
  if (engine::Animator* a = Animator()) a->SetFloat(name, value);
}

engine::Quat FPVControllerState::GetTurnTowardsRotation(engine::Vec3 destination) {
  FPVController* c = Controller();
  if (!c) return engine::kIdentity;
  engine::Vec3 dir = destination - c->Body()->Position();
  // Below a distance of 0.00001 there is no direction to speak of, and normalizing a zero vector
  // would give NaN.
  if (glm::dot(dir, dir) < 1e-10f) dir = c->GetNode()->Forward();
  return engine::LookRotation(glm::normalize(dir), engine::kUp);
}

engine::Routine FPVControllerState::TurnTowardsDestination(engine::Vec3 destination, engine::Ease ease) {
  FPVController* c = Controller();
  if (!c) return {};
  return c->TurnTowards(GetTurnTowardsRotation(destination), ease);
}

engine::RoutineHandle FPVControllerState::StartWork(engine::Routine routine) {
  // Finished handles are dropped at each start, so the list does not grow with every move.
  std::erase_if(_work, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  engine::RoutineHandle h = GetEngine().Routines().Start(std::move(routine));
  // A routine that ended within Start has nothing left to cancel.
  if (h.IsRunning()) _work.push_back(h);
  return h;
}

void FPVControllerState::CancelWork() {
  // Moved out first: stopping a routine may run code that starts new work.
  std::vector<engine::RoutineHandle> work = std::move(_work);
  // A moved-from vector's contents are unspecified, so it is emptied before new work can be added.
  _work.clear();
  for (const auto& h : work) h.Stop();
}

bool FPVControllerState::HasWork() const {
  return std::any_of(_work.begin(), _work.end(), [](const engine::RoutineHandle& h) { return h.IsRunning(); });
}

void FPVControllerState::Finish(FPVState next, StateData data) {
  FPVController* c = Controller();
  if (!c) return;
  FPVControllerState* current = c->CurrentState();
  // A run ending while Jump is current is ignored. With Idle current the switch goes through, so
  // work that outlived a forced idle can still enter its next state.
  if (current && current != this && current->State() != FPVState::Idle) return;
  c->SetState(next, std::move(data));
}

void FPVControllerState::Reflect(engine::reflect::TypeBuilder<FPVControllerState>& t) { t.Base<engine::Component>(); }

}  // namespace Game
