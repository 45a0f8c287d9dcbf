#pragma once
// Raises an inspector-bound event when the machine takes one transition.
#include "engine/core/connection.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class State;
class StateMachineDescription;
class StateTransition;

// Raises onTransition when the machine takes the transition from startState to endState.
class StateTransitionListener : public engine::Component {
 public:
  StateMachineDescription* stateMachine = nullptr;
  State* startState = nullptr;
  State* endState = nullptr;
  engine::Event<const StateTransition*> onTransition;

  void OnEnable() override;
  void OnDisable() override;
  void OnTransitionEvent(const StateTransition* const& transition);
  static void Reflect(engine::reflect::TypeBuilder<StateTransitionListener>& t);

 private:
  engine::Connection _transitions;
};

}  // namespace Game
