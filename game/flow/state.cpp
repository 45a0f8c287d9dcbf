/*
 * Passes a state's entry and exit on to its list of behaviours, and on load searches the nested
 * states for a path that leads back to the state itself. The search keeps its own stack instead of
 * recursing, so cyclic data cannot run it without end, and that same stack supplies the chain of
 * names for the error.
 */
#include "game/flow/state.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/flow/state_behaviours.h"

namespace Game {

using engine::reflect::TypeBuilder;

// The incoming parent is ignored and `this` is passed on, which is why a nested state can be
// entered with null. Empty list slots are skipped.
void State::OnEnterState(IStateBehaviour*) {
  for (size_t i = 0; i < stateBehaviours.size(); ++i)
    if (stateBehaviours[i]) stateBehaviours[i]->OnEnterState(this);
}

void State::OnExitState(IStateBehaviour*) {
  for (size_t i = 0; i < stateBehaviours.size(); ++i)
    if (stateBehaviours[i]) stateBehaviours[i]->OnExitState(this);
}

void State::OnEnable() {
  // Depth first through the nested states; a path back to this state is a cycle.
  struct Step {
    const State* state;
    size_t next;
  };
  std::vector<Step> path{{this, 0}};
  // States whose nested states have all been walked; one nested in several places is searched
  // once.
  std::vector<const State*> done;
  // Index in this state's own list of the branch being followed, so the error points at a field of
  // this asset.
  size_t firstBehaviour = 0;
  while (!path.empty()) {
    Step& top = path.back();
    const auto& behaviours = top.state->stateBehaviours;
    if (top.next >= behaviours.size()) {
      done.push_back(top.state);
      path.pop_back();
      continue;
    }
    // Advanced before the push below, which may move the vector's elements and leave `top`
    // dangling.
    size_t i = top.next++;
    if (path.size() == 1) firstBehaviour = i;
    auto* nested = dynamic_cast<const NestedState*>(behaviours[i].get());
    const State* next = nested ? nested->state : nullptr;
    if (!next || std::find(done.begin(), done.end(), next) != done.end()) continue;
    // If A nests B and B nests A, the path is A, B and the chain reads "A -> B -> A".
    if (next == this) {
      std::string chain;
      for (const Step& s : path) chain += s.state->Name() + " -> ";
      SetContentProblem(FieldLocation("stateBehaviours/" + std::to_string(firstBehaviour) + "/state") +
                        ": the state '" + Name() + "' nests itself (" + chain + Name() + ")");
      engine::log::Error("{}", ContentProblem());
      return;
    }
    bool onPath = false;
    for (const Step& s : path) onPath = onPath || s.state == next;
    if (!onPath) path.push_back({next, 0});  // a cycle not through this state is that state's to report
  }
}

void State::Reflect(TypeBuilder<State>& t) {
  t.Base<engine::Asset>().Field<&State::stateBehaviours>("stateBehaviours");
}

}  // namespace Game
