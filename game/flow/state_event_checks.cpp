/*
 * Adds a content check that compares the names of event assets with those of states and state
 * machines. Check walks the asset database twice, first to gather the names and then to take each
 * event's name apart, because an event may be listed before its state. AddStateEventChecks
 * registers it and hands the same name pattern to the data bank.
 */
#include "game/flow/state_event_checks.h"

#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate_wiring.h"
#include "game/flow/state_machine.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/foundation/databank/wiring_checks.h"

namespace Game {
namespace {

// "On<Subject><Suffix>" gives the subject; false for any other name.
bool Subject(const std::string& name, const std::string& suffix, std::string& subject) {
  // The size must exceed prefix plus suffix, so "OnEnter" (7 = 2 + 5) is refused and a subject is
  // never empty. "OnPlayEnter" has 11 characters, and substr(2, 11 - 2 - 5) gives "Play".
  if (name.size() <= 2 + suffix.size() || name.compare(0, 2, "On") != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  subject = name.substr(2, name.size() - 2 - suffix.size());
  return true;
}

bool IsStateEventName(const std::string& name) {
  std::string s;
  return Subject(name, "Enter", s) || Subject(name, "Exit", s) || Subject(name, "Transition", s);
}

void Check(const engine::ContentIndex& index, std::vector<engine::LoadError>& errors) {
  std::set<std::string> states, machines;
  for (engine::Asset* a : index.db->Assets()) {
    if (dynamic_cast<State*>(a)) states.insert(a->Name());
    if (dynamic_cast<StateMachineDescription*>(a)) machines.insert(a->Name());
  }
  std::set<const engine::Asset*> told;
  auto report = [&](const engine::Asset* event, const std::string& message) {
    // insert() reports false for an event already told, which limits each event to one error.
    if (!told.insert(event).second) return;
    const std::string& path = event->Path();
    const size_t hash = path.find('#');
    const std::string file = hash == std::string::npos ? path : path.substr(0, hash);
    // The part after '#' becomes a pointer into the file: "a.json#hit" gives the file "a.json" and
    // the pointer "/assets/hit".
    const std::string pointer = hash == std::string::npos ? "" : "/assets/" + path.substr(hash + 1);
    errors.push_back({file, pointer, message});
  };
  for (engine::Asset* a : index.db->Assets()) {
    if (!dynamic_cast<Data::BaseScriptableEvent*>(a)) continue;
    const std::string& name = a->Name();
    std::string subject;
    if ((Subject(name, "Enter", subject) || Subject(name, "Exit", subject)) && !states.count(subject))
      report(a, "the event '" + name + "' is a state's entry or exit event, but no state is named '" + subject + "'");
    else if (Subject(name, "Transition", subject) && !machines.count(subject))
      report(a, "the event '" + name + "' is a state machine's transition event, but no state machine is named '" +
                    subject + "'");
  }
}

}  // namespace

void AddStateEventChecks() {
  Data::DeclareWrittenInCode("state machine events", IsStateEventName);
  engine::AddContentCheck("named state events", Check);
}

}  // namespace Game
