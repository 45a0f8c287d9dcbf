#pragma once
// The soak run: the bot plays level after level, headless, while resident memory is
// sampled. The bot cannot win a level yet, so once a level's chain has ended the
// level is left through the game's own next-level path (GameManager::GoToNextLevel,
// as a level select would), not by a win.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct SoakReport {
  size_t levelsDone = 0;
  std::vector<size_t> residentKb;  // after each level
};

// Installs the driver; the engine is asked to quit after `levels` levels.
std::shared_ptr<const SoakReport> InstallSoak(engine::Engine& engine, size_t levels, bool traceToStdout);

// Resident memory of this process in KiB (0 where it cannot be read).
size_t ResidentKb();

}  // namespace app
