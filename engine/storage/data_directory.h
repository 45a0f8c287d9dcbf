#pragma once
// Where the game keeps what must outlive a run.

#include <filesystem>
#include <string_view>

namespace engine {

// The store file inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";

// First that is set and non-empty wins: the command-line value, $RAILSTRIKE_DATA_DIR,
// $XDG_DATA_HOME/railstrike (only if absolute), $HOME/.local/share/railstrike.
// Does not create the folder.
std::filesystem::path ResolveDataDirectory(std::string_view commandLineOverride);

}  // namespace engine
