#pragma once
// A transition of the machine between two states, taken automatically, on request, or both.
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"
#include "game/flow/condition_data.h"

namespace Game {

class State;

class StateTransition : public engine::reflect::Record {
 public:
  enum class TransitionMode : int32_t { Automatic = 0, Manual = 1, AutomaticAndManual = 2 };

  State* startState = nullptr;
  State* endState = nullptr;
  TransitionMode transitionMode = TransitionMode::Automatic;
  std::vector<std::unique_ptr<ConditionData>> transitionConditions;

  // At least one condition holds; an empty list never does.
  bool ShouldTransition() const;
  bool IsAutomatic() const { return transitionMode != TransitionMode::Manual; }
  bool IsManual() const { return transitionMode != TransitionMode::Automatic; }
  static void Reflect(engine::reflect::TypeBuilder<StateTransition>& t);
};

}  // namespace Game
