#pragma once
// The data-described game state machine: states and transitions are assets, a
// manager component runs the machine, and state entries, exits and transitions
// are published as named events of the data bank. This header gathers its parts.
#include "engine/reflect/fwd.h"
#include "game/flow/condition_data.h"
#include "game/flow/state.h"
#include "game/flow/state_behaviours.h"
#include "game/flow/state_event_listener.h"
#include "game/flow/state_machine_description.h"
#include "game/flow/state_machine_manager.h"
#include "game/flow/state_machine_runner.h"
#include "game/flow/state_transition.h"
#include "game/flow/state_transition_listener.h"

namespace Game {

void RegisterStateMachineTypes(engine::reflect::Registry& registry);

}  // namespace Game
