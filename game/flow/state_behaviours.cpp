/*
 * Turns a state's entry and exit into events or into the entry and exit of another state. The
 * three kinds are called by the owning state, which passes itself as parent; the first builds its
 * event names from that parent, the other two ignore it.
 */
#include "game/flow/state_behaviours.h"

#include "engine/reflect/builder.h"
#include "game/foundation/databank/bank.h"

namespace Game {

using engine::reflect::TypeBuilder;

namespace {
// Listeners must subscribe with the same name and the same 0 in the key.
void RaiseNamed(const std::string& name, const std::string& value) {
  Data::EventProvider<std::string>::Invoke(Data::KeyView{name, 0}, value);
}
}  // namespace

// For a parent named "Menu" this raises "OnMenuEnter" with the value "Menu"; without a parent
// there is no name to build, so nothing is raised.
void BasicStateBehaviour::OnEnterState(IStateBehaviour* parent) {
  if (!parent) return;
  const std::string name = parent->Name();
  RaiseNamed("On" + name + "Enter", name);
}

void BasicStateBehaviour::OnExitState(IStateBehaviour* parent) {
  if (!parent) return;
  const std::string name = parent->Name();
  RaiseNamed("On" + name + "Exit", name);
}

void EventStateBehaviour::OnEnterState(IStateBehaviour*) {
  if (onEnter) onEnter->Invoke();
}
void EventStateBehaviour::OnExitState(IStateBehaviour*) {
  if (onExit) onExit->Invoke();
}

std::string NestedState::Name() const { return "Nested" + (state ? state->Name() : std::string()); }
void NestedState::OnEnterState(IStateBehaviour*) {
  // The flag is shared by entry and exit, so an exit requested while the entry is still running is
  // skipped too.
  if (!state || running_) return;
  running_ = true;
  // Null is enough here, since State::OnEnterState hands itself to its behaviours as their parent.
  state->OnEnterState(nullptr);
  running_ = false;
}
void NestedState::OnExitState(IStateBehaviour*) {
  if (!state || running_) return;
  running_ = true;
  state->OnExitState(nullptr);
  running_ = false;
}

void BasicStateBehaviour::Reflect(TypeBuilder<BasicStateBehaviour>& t) { t.Base<StateBehaviour>(); }
void EventStateBehaviour::Reflect(TypeBuilder<EventStateBehaviour>& t) {
  t.Base<StateBehaviour>()
      .Field<&EventStateBehaviour::_name>("_name")
      .Field<&EventStateBehaviour::onEnter>("onEnter")
      .Writes()
      .Field<&EventStateBehaviour::onExit>("onExit")
      .Writes();
}
void NestedState::Reflect(TypeBuilder<NestedState>& t) { t.Base<StateBehaviour>().Field<&NestedState::state>("state"); }

}  // namespace Game
