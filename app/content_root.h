#pragma once
// Where the game's content folder is, for a run from the source tree, a build tree or an install.
#include <filesystem>
#include <string_view>

namespace app {

// The flag if given, else $RAILSTRIKE_CONTENT_DIR, else ./content, else the content
// folder of the source tree the executable was built in, else the installed one;
// empty when none exists.
std::filesystem::path ResolveContentRoot(std::string_view flag, const char* argv0);

}  // namespace app
