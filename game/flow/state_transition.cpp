/*
 * Decides whether a transition's conditions let it be taken, and exposes its fields to reflection.
 */
#include "game/flow/state_transition.h"

#include "engine/reflect/builder.h"
#include "game/flow/state.h"

namespace Game {

using engine::reflect::TypeBuilder;

// Conditions are joined by OR: null entries are skipped, and those after the first that holds are
// not evaluated.
bool StateTransition::ShouldTransition() const {
  for (auto& c : transitionConditions)
    if (c && c->Value()) return true;
  return false;
}

void StateTransition::Reflect(TypeBuilder<StateTransition>& t) {
  t.Field<&StateTransition::startState>("startState")
      .Field<&StateTransition::endState>("endState")
      .Field<&StateTransition::transitionMode>("transitionMode")
      .Field<&StateTransition::transitionConditions>("transitionConditions");
}

}  // namespace Game
