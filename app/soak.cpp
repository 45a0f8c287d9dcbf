#include "app/soak.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "engine/scene/engine.h"
#include "game/flow/game_manager.h"
#include "game/foundation/helpers/run_trace.h"

namespace app {

size_t ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  int read = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

namespace {
struct SoakState {
  SoakReport report;
  size_t target = 0;
  bool chainEnded = false;
};
}  // namespace

std::shared_ptr<const SoakReport> InstallSoak(engine::Engine& engine, size_t levels, bool traceToStdout) {
  auto state = std::make_shared<SoakState>();
  state->target = levels;
  Game::EnableRunTrace(engine, [state, traceToStdout](std::string_view line) {
    if (traceToStdout) std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    // A level whose course has no start has nothing to run: it is left as at the end of one.
    // A won level (its last enemy down) is played to its end as well.
    if (line.find("chain ended") != std::string_view::npos ||
        line.find("run started at none") != std::string_view::npos ||
        line.find("run stopped (win)") != std::string_view::npos)
      state->chainEnded = true;
  });
  engine.AddPhaseHook(engine::Phase::FrameEnd, 900, [&engine, state](float) {
    if (!state->chainEnded) return;
    auto* manager = Game::GameManager::Instance();
    if (!manager) return;
    const auto gameState = manager->State();
    if (gameState != Game::GameManager::GameState::Game && gameState != Game::GameManager::GameState::Win) return;
    state->chainEnded = false;
    state->report.levelsDone++;
    state->report.residentKb.push_back(ResidentKb());
    if (state->report.levelsDone >= state->target) {
      engine.RequestQuit();
      return;
    }
    manager->GoToNextLevel();
  });
  return std::shared_ptr<const SoakReport>(state, &state->report);
}

}  // namespace app
