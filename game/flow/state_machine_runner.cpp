/*
 * Moves one machine from state to state along its description's transition list. A request or the
 * automatic check picks the first matching transition, raises its event in the data bank, then
 * runs the exit and enter steps. The list stays with the description and is read afresh at each
 * call.
 */
#include "game/flow/state_machine_runner.h"

#include "game/foundation/databank/bank.h"

namespace Game {

// Entering the starting state raises no event, and m_currentState is still null while its enter
// step runs.
StateMachineRunner::StateMachineRunner(IStateMachineDescription& description) : _stateMachineDescription(&description) {
  if (auto* o = dynamic_cast<engine::Object*>(&description)) _descriptionId = o->Id();
  for (auto& t : description.StateTransitions())
    for (auto& c : t.transitionConditions)
      if (c) c->Initialize();
  SetCurrentState(description.StartingState());
}

// Only a description that is an engine object has an id to check; any other must outlive the
// runner, as its pointer is returned as it is.
IStateMachineDescription* StateMachineRunner::Description() const {
  if (_descriptionId && !engine::Object::Find(_descriptionId)) return nullptr;
  return _stateMachineDescription;
}

std::vector<const StateTransition*> StateMachineRunner::GetAvailableManualTransitions() const {
  std::vector<const StateTransition*> out;
  if (auto* d = Description())
    for (auto& t : d->StateTransitions())
      if (t.startState == m_currentState && t.IsManual()) out.push_back(&t);
  return out;
}

std::vector<const StateTransition*> StateMachineRunner::GetAvailableAutomaticTransitions() const {
  std::vector<const StateTransition*> out;
  if (auto* d = Description())
    for (auto& t : d->StateTransitions())
      if (t.startState == m_currentState && t.IsAutomatic()) out.push_back(&t);
  return out;
}

void StateMachineRunner::StartTransition(IStateBehaviour* newState) {
  auto* d = Description();
  if (!d) return;
  for (auto& t : d->StateTransitions())
    if (t.startState == m_currentState && t.IsManual() && t.endState == newState) {
      SetCurrentState(t);
      return;
    }
}

void StateMachineRunner::CheckAutomaticTransition() {
  auto* d = Description();
  if (!d) return;
  for (auto& t : d->StateTransitions())
    if (t.startState == m_currentState && t.IsAutomatic() && t.ShouldTransition()) {
      // Returning here keeps it to one step: with A to B and B to C both holding, this call ends
      // in B and the next one reaches C.
      SetCurrentState(t);
      return;
    }
}

void StateMachineRunner::SetCurrentState(const StateTransition& transition) {
  // Handlers run before the change, so CurrentState() still gives them the old state. With the
  // description gone the event is skipped, but the state still changes.
  if (auto* d = Description()) {
    const StateTransition* raised = &transition;
    Data::EventProvider<const StateTransition*>::Invoke(Data::KeyView{TransitionEventName(d->Name()), 0}, raised);
  }
  SetCurrentState(transition.endState);
}

void StateMachineRunner::SetCurrentState(IStateBehaviour* newState) {
  // The current state changes only after the enter step: code run by the exit and
  // enter steps still sees the old state, and its requests match the old state's transitions.
  if (m_currentState) m_currentState->OnExitState(nullptr);
  if (newState) newState->OnEnterState(nullptr);
  m_currentState = newState;
}

}  // namespace Game
