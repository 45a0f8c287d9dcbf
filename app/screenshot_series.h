#pragma once
// `--screenshot-every SECONDS DIR`: a window run saves what it draws every so many seconds of
// game time, named after the level in play, so a whole playthrough can be looked at.

#include <filesystem>

namespace engine {
class Engine;
}

namespace app {

void InstallScreenshotSeries(engine::Engine& engine, float everySeconds, const std::filesystem::path& dir);

}  // namespace app
