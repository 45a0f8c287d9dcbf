/*
 * Answers which states a machine involves, checks on load that its transitions are complete, and
 * passes requested changes of state to the runner. The runner is set from outside and only while
 * it is set do requests have an effect.
 */
#include "game/flow/state_machine_description.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/flow/state_machine_runner.h"

namespace Game {

using engine::reflect::TypeBuilder;

// Starting state first, then the transition ends in list order, each state once and nulls left
// out: start A with A to B and B to A gives A, B.
std::vector<IStateBehaviour*> StateMachineDescription::States() const {
  std::vector<IStateBehaviour*> out;
  auto add = [&](State* s) {
    if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  add(_startingState);
  for (auto& t : _stateTransitions) {
    add(t.startState);
    add(t.endState);
  }
  return out;
}

// Stops at the first incomplete transition. When both ends are missing, endState is the one
// reported.
void StateMachineDescription::OnEnable() {
  for (size_t i = 0; i < _stateTransitions.size(); ++i) {
    const StateTransition& t = _stateTransitions[i];
    if (t.startState && t.endState) continue;
    SetContentProblem(
        FieldLocation("_stateTransitions/" + std::to_string(i) + (t.endState ? "/startState" : "/endState")) +
        ": a transition " + (t.endState ? "from" : "into") + " no state (the machine would be left in none)");
    engine::log::Error("{}", ContentProblem());
    return;
  }
}

void StateMachineDescription::StartTransition(State* newState) {
  if (_currentRunner) _currentRunner->StartTransition(newState);
}

void StateMachineDescription::Reflect(TypeBuilder<StateMachineDescription>& t) {
  t.Base<engine::Asset>()
      .Field<&StateMachineDescription::_stateTransitions>("_stateTransitions")
      .Field<&StateMachineDescription::_startingState>("_startingState")
      .Method<&StateMachineDescription::StartTransition>("StartTransition");
}

}  // namespace Game
