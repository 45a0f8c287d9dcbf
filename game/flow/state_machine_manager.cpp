/*
 * Builds the runner for a description that has a starting state, publishes it there, then polls it
 * for automatic transitions; if Start returns early, Update does nothing.
 */
#include "game/flow/state_machine_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/flow/state_machine_description.h"
#include "game/flow/state_machine_runner.h"

namespace Game {

using engine::reflect::TypeBuilder;

void StateMachineManager::Start() {
  if (!description) return;
  if (!description->_startingState) {
    engine::log::Error("The State Machine \"{}\" needs a starting state.", description->Name());
    return;
  }
  // The constructor already enters the starting state, so that state's enter step runs before
  // SetRunner publishes the runner.
  _runner = std::make_shared<StateMachineRunner>(*description);
  description->SetRunner(_runner);
}

void StateMachineManager::Update() {
  if (_runner) _runner->CheckAutomaticTransition();
}

void StateMachineManager::Reflect(TypeBuilder<StateMachineManager>& t) {
  t.Base<engine::Component>().Field<&StateMachineManager::description>("description");
}

}  // namespace Game
