#pragma once
// A trace of the level run for headless play: one line per waypoint reached or
// finished, move, jump, battle, controller state entered, kill and end of the
// chain, as "[run] t=<game time> <what>".

#include <functional>
#include <string_view>

namespace engine {
class Engine;
}

namespace Game {

using RunTraceSink = std::function<void(std::string_view line)>;

// Starts tracing the run on `engine`; without a sink, lines go to stdout. Calling it
// again replaces the sink. The trace lives as long as the engine.
void EnableRunTrace(engine::Engine& engine, RunTraceSink sink = nullptr);

namespace RunTrace {
// Whether the run is traced; callers build their line only when it is.
bool IsOn(const engine::Engine& engine);
// Writes one line (nothing when the run is not traced).
void Line(engine::Engine& engine, std::string_view what);
}  // namespace RunTrace

}  // namespace Game
