/*
 * Turns the level asked for into the level counter's value that plays it. ResolveLevel needs only
 * the content files, so it can run before there is an asset database. AddUnlistedLevel then takes
 * the same LevelStart and, for a scene outside the list, appends it to the loaded list and sets
 * the final index.
 */
#include "app/level_start.h"

#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "game/kit/level_info.h"
#include "game/level_checks.h"

namespace app {

bool ResolveLevel(const std::filesystem::path& content, const std::string& which, LevelStart& out, std::string& error) {
  std::string listError;
  const std::vector<std::string> levels = Game::LevelListScenes(content, nullptr, &listError);
  if (levels.empty()) {
    error = listError.empty() ? "the level list is empty" : listError;
    return false;
  }
  std::string names;
  for (size_t i = 0; i < levels.size(); ++i) names += (i ? ", " : "") + std::to_string(i + 1) + " " + levels[i];
  if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
    // More than six digits counts as 0 and is refused, which keeps std::stol from throwing on a
    // huge number. Levels are numbered from 1, so "3" gives index 2.
    const long n = which.size() > 6 ? 0 : std::stol(which);
    if (n < 1 || size_t(n) > levels.size()) {
      error = "'" + which + "' is not a level of the list (1 to " + std::to_string(levels.size()) + ": " + names + ")";
      return false;
    }
    out = {int32_t(n - 1), levels[size_t(n - 1)], true};
    return true;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] == which) {
      out = {int32_t(i), which, true};
      return true;
    }
  }
  if (Game::IsLevelScene(content, which)) {
    // One past the last listed level, the place where AddUnlistedLevel appends.
    out = {int32_t(levels.size()), which, false};
    return true;
  }
  error = "'" + which + "' is neither a level of the list (" + names + ") nor a level scene in " +
          (content / "scenes").string();
  return false;
}

bool AddUnlistedLevel(engine::AssetDatabase& db, const std::filesystem::path& content, LevelStart& start,
                      std::string& error) {
  if (start.listed) return true;
  std::string listPath;
  Game::LevelListScenes(content, &listPath, &error);
  auto* list = db.Load<Game::LevelCollection>(listPath);
  if (!list) {
    error = "the level list '" + listPath + "' does not load";
    return false;
  }
  auto info = std::make_unique<Game::LevelInfo>();
  info->m_sceneName = start.scene;
  info->SetName(start.scene);
  // Taken before the move empties info. The database owns the LevelInfo, and the list gets the
  // pointer only once Add has succeeded.
  Game::LevelInfo* raw = info.get();
  if (!db.Add("app/unlisted#" + start.scene, std::move(info))) {
    error = "the level '" + start.scene + "' could not be added to the list";
    return false;
  }
  list->m_levels.push_back(raw);
  start.index = int32_t(list->m_levels.size() - 1);
  return true;
}

}  // namespace app
