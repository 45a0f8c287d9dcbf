#include "engine/storage/data_directory.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

// Unset and empty mean the same thing here, as they do for the XDG variables.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path ResolveDataDirectory(std::string_view commandLineOverride) {
  if (!commandLineOverride.empty()) return std::filesystem::path(commandLineOverride);
  if (auto dir = Env("RAILSTRIKE_DATA_DIR"); !dir.empty()) return std::filesystem::path(dir);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = std::filesystem::path(Env("XDG_DATA_HOME")); xdg.is_absolute()) return xdg / "railstrike";
  if (auto home = Env("HOME"); !home.empty()) return std::filesystem::path(home) / ".local" / "share" / "railstrike";
  // Some phone shells start us with no HOME; the working folder still keeps settings for the run after.
  log::Warn("storage: neither RAILSTRIKE_DATA_DIR, XDG_DATA_HOME nor HOME is set; using ./railstrike-data");
  return std::filesystem::path("railstrike-data");
}

}  // namespace engine
