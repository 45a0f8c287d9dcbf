#pragma once
// The state machine's content check for `--validate`: an event asset named like one the
// state machines raise ("On<State>Enter", "On<State>Exit", "On<Machine>Transition") must
// name a state or machine that exists. Such names also count as raised for the data
// bank's check.

namespace Game {
void AddStateEventChecks();
}  // namespace Game
