#pragma once
// Loads the level scene of the level counter beside the main scene, on each
// entry of the menu state, and gives it its theme.

#include <cstdint>
#include <string>

#include "engine/routines/routine.h"
#include "engine/scene/scene.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/foundation/singletons/singletons.h"

namespace Game {

class Level;
class LevelTheme;

class LevelManager : public Utils::MonoSingleton<LevelManager> {
 public:
  Data::IntScriptableData* currentLevel = nullptr;
  Data::ScriptableEvent<>* onLevelLoaded = nullptr;

  // The Level of the loaded level scene, or null.
  Level* CurrentLevel() const;
  void SetCurrentLevel(Level* level);
  // The theme of the level counter's level, or null.
  LevelTheme* CurrentTheme() const;
  // Index in the level list and scene name of the level last loaded (-1 and "" before).
  int32_t CurrentLevelIndex() const { return _loadedIndex; }
  const std::string& CurrentLevelSceneName() const { return _loadedScene; }
  // Level scenes loaded so far.
  uint64_t LoadCount() const { return _loadCount; }
  // From the menu entry until its level has loaded (or failed to).
  bool IsLoading() const { return _loading; }

  // Bound in the scene data to the entry of the menu state: stops a running load and starts a new one.
  void OnMenuEnter();
  engine::Routine LoadCurrentLevel();
  void ApplyLevelTheme();
  // A fresh copy of the theme's sky, and its fog; nothing when the theme is null.
  void SetLevelTheme(LevelTheme* levelTheme);

  static void Reflect(engine::reflect::TypeBuilder<LevelManager>& t);

 private:
  // Ends the load; the game manager hears of it when no level came of it.
  void EndLoading(bool loaded);
  engine::Handle<Level> _currentLevel;
  int32_t _loadedIndex = -1;
  std::string _loadedScene;
  uint64_t _loadCount = 0;
  bool _loading = false;
  engine::SceneOperation _pendingLoad;
};

// Level index of a counter value: the counter modulo the number of levels, never negative.
int32_t LevelIndexFor(int32_t counter, int32_t levelCount);

}  // namespace Game
