/*
 * Keeps an optional per-engine service whose presence is the on switch for tracing. EnableRunTrace
 * creates it or swaps its sink, and RunTrace::Line formats each line and hands it to the sink or
 * prints it.
 */
#include "game/foundation/helpers/run_trace.h"

#include <fmt/core.h>

#include <cstdio>
#include <string>

#include "engine/scene/engine.h"

namespace Game {

namespace {

// Owned by the engine, so the sink goes with it.
class RunTracer final : public engine::EngineService {
 public:
  explicit RunTracer(RunTraceSink sink) : sink(std::move(sink)) {}
  RunTraceSink sink;
};

}  // namespace

void EnableRunTrace(engine::Engine& engine, RunTraceSink sink) {
  // Passing an empty sink here sends later lines back to stdout.
  if (auto* tracer = engine.GetService<RunTracer>()) tracer->sink = std::move(sink);
  else engine.AddService<RunTracer>(std::move(sink));
}

bool RunTrace::IsOn(const engine::Engine& engine) { return engine.GetService<RunTracer>() != nullptr; }

void RunTrace::Line(engine::Engine& engine, std::string_view what) {
  auto* tracer = engine.GetService<RunTracer>();
  if (!tracer) return;
  const std::string line = fmt::format("[run] t={:.2f} {}", engine.GetTime().time, what);
  if (tracer->sink) tracer->sink(line);
  else std::printf("%s\n", line.c_str());
}

}  // namespace Game
