/*
 * Subscribes to the data bank event that a machine's runner raises for its transitions, and
 * forwards it when both the start and end state match. The event is keyed by machine name, so one
 * channel carries the whole machine's transitions and the filter picks out one pair.
 */
#include "game/flow/state_transition_listener.h"

#include "engine/reflect/builder.h"
#include "game/flow/state.h"
#include "game/flow/state_transition.h"
#include "game/flow/state_machine_description.h"
#include "game/flow/state_machine_runner.h"
#include "game/foundation/databank/bank.h"

namespace Game {

using engine::reflect::TypeBuilder;

namespace {
using TransitionCallback = Data::Callback<const StateTransition* const&>;
}  // namespace

void StateTransitionListener::OnEnable() {
  // With no runner yet, nothing is subscribed until the next OnEnable.
  if (!stateMachine || !stateMachine->Runner()) return;
  // The type argument must be the one the runner invokes with, since each value type has its own
  // table.
  _transitions = Data::EventProvider<const StateTransition*>::Subscribe(
      Data::KeyView{StateMachineRunner::TransitionEventName(stateMachine->Name()), 0},
      TransitionCallback::Member<&StateTransitionListener::OnTransitionEvent>(this));
}

void StateTransitionListener::OnDisable() { _transitions.Reset(); }

void StateTransitionListener::OnTransitionEvent(const StateTransition* const& transition) {
  if (transition && transition->startState == startState && transition->endState == endState)
    onTransition.Invoke(transition);
}

void StateTransitionListener::Reflect(TypeBuilder<StateTransitionListener>& t) {
  t.Base<engine::Component>()
      .Field<&StateTransitionListener::stateMachine>("stateMachine")
      .Field<&StateTransitionListener::startState>("startState")
      .Field<&StateTransitionListener::endState>("endState")
      .Field<&StateTransitionListener::onTransition>("onTransition");
}

}  // namespace Game
