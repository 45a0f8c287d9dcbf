#pragma once
// Starting the game at a chosen level: `--level 3` (the third of the level list) or
// `--level Level3` (a scene name), and `--scene` of a level scene, which plays it under
// the main scene as the game does. A level scene the list does not name is added to
// the list for this run only.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class AssetDatabase;
}

namespace app {

struct LevelStart {
  int32_t index = -1;  // the level counter's value that plays it
  std::string scene;
  bool listed = true;  // false: added to the level list for this run
};

// Resolves `which` against the content's level list; false with a readable `error`.
bool ResolveLevel(const std::filesystem::path& content, const std::string& which, LevelStart& out, std::string& error);

// Puts an unlisted level scene at the end of the loaded level list (this run only).
bool AddUnlistedLevel(engine::AssetDatabase& db, const std::filesystem::path& content, LevelStart& start,
                      std::string& error);

}  // namespace app
