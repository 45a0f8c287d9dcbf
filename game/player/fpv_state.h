#pragma once
// The kinds of state the first-person controller runs, and the untyped record a
// state is entered with.

#include <any>
#include <cstdint>

namespace Game {

enum class FPVState : int32_t { Idle = 0, Run = 1, Jump = 2, Land = 3 };
inline constexpr int kFPVStateCount = 4;

// "Idle", "Run", "Jump", "Land"; "Unknown" out of range.
const char* FPVStateName(FPVState state);

// The record passed on entering a state (a move, jump or land record), or empty.
using StateData = std::any;

}  // namespace Game
