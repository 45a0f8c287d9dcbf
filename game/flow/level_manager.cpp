/*
 * Swaps the additively loaded level scene each time the menu is entered, while the main scene
 * stays. One routine does the work in order: it waits for a leftover load, unloads old levels,
 * picks an entry of the level list from the counter, loads it, then finds its Level, applies the
 * theme and raises onLevelLoaded. Each failed check ends through EndLoading, which clears the
 * loading flag and tells the game manager. The pending scene operation is a member, so that it
 * outlives a routine that was stopped halfway.
 */
#include "game/flow/level_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/foundation/helpers/scene_helpers.h"
#include "game/kit/loading.h"

namespace Game {

// C++ remainders take the sign of the counter, hence the correction. With 5 levels, counter 7
// gives 2, and counter -1 gives remainder -1, then 4. An empty list gives -1, which is no valid
// index.
int32_t LevelIndexFor(int32_t counter, int32_t levelCount) {
  if (levelCount <= 0) return -1;
  const int32_t r = counter % levelCount;
  return r < 0 ? r + levelCount : r;
}

Level* LevelManager::CurrentLevel() const { return _currentLevel.Get(); }
void LevelManager::SetCurrentLevel(Level* level) { _currentLevel = level; }

// Passes the raw counter on, not the wrapped index that picks the scene; without a counter asset
// it asks for 0.
LevelTheme* LevelManager::CurrentTheme() const {
  GameParams* params = GameParams::Instance();
  if (!params) return nullptr;
  return params->GetLevelTheme(currentLevel ? currentLevel->Value() : 0);
}

// The flag is raised before the routine starts. A stopped run never reaches its own EndLoading, so
// the new run is the one that clears it.
void LevelManager::OnMenuEnter() {
  StopAllRoutines();
  _loading = true;
  StartRoutine(LoadCurrentLevel());
}

engine::Routine LevelManager::LoadCurrentLevel() {
  engine::SceneManager& scenes = GetEngine().Scenes();

  // A load that an earlier, stopped run had queued still completes; wait for it so
  // the step below unloads that scene too, instead of leaving two levels loaded.
  if (_pendingLoad && !_pendingLoad.IsDone()) co_await _pendingLoad;

  // The old level scene goes, and its memory with it, before the new one comes.
  if (scenes.SceneCount() >= 2) {
    // Unloading changes the scene list and each co_await lets other code run, so the loop walks a
    // copy and resolves every handle again just before use.
    std::vector<engine::Handle<engine::Scene>> snapshot;
    for (engine::Scene* s : scenes.LoadedScenes()) snapshot.emplace_back(s);
    for (auto& h : snapshot) {
      engine::Scene* s = h.Get();
      // The main scene is recognised by its name alone; renaming it without changing this string
      // would unload it here.
      if (!s || !s->IsLoaded() || s->Name() == "Main") continue;
      co_await scenes.UnloadScene(s);
      co_await Kit::UnloadUnusedAssets(GetEngine());
    }
  }

  // The checks run after the unloading, so a failure from here on leaves no old level scene to
  // return to.
  GameParams* params = GameParams::Instance();
  Game::LevelCollection* collection = params ? params->LevelCollection() : nullptr;
  if (!collection || collection->Levels().empty()) {
    engine::log::Error(
        "LevelManager: the game parameters have no level list (levelCollection is {}); no level is loaded",
        collection ? "empty" : "not set");
    EndLoading(false);
    co_return;
  }
  const auto& levels = collection->Levels();
  const int32_t counter = currentLevel ? currentLevel->Value() : 0;
  const int32_t index = LevelIndexFor(counter, static_cast<int32_t>(levels.size()));
  LevelInfo* info = levels[static_cast<size_t>(index)];
  if (!info || info->SceneName().empty()) {
    engine::log::Error("LevelManager: entry {} of the level list '{}' names no scene; no level is loaded", index,
                       collection->Name());
    EndLoading(false);
    co_return;
  }

  // A level list that names a scene already loaded (the main scene) would load a copy
  // of it, which loads another, and so on.
  if (scenes.FindScene(info->SceneName())) {
    engine::log::Error(
        "LevelManager: entry {} of the level list '{}' names the scene '{}', which is already loaded "
        "(a level list names level scenes, never the main scene); no level is loaded",
        index, collection->Name(), info->SceneName());
    EndLoading(false);
    co_return;
  }
  engine::SceneOperation op = scenes.LoadScene(info->SceneName(), engine::LoadMode::Additive);
  // Stored before the wait: if OnMenuEnter stops this routine during the co_await, the next run
  // finds the operation here.
  _pendingLoad = op;
  co_await op;
  if (!op.Succeeded()) {  // the scene manager has logged why
    EndLoading(false);
    co_return;
  }

  // Takes the scene just loaded to be the last in the list.
  auto loaded = scenes.LoadedScenes();
  engine::Scene* last = loaded.empty() ? nullptr : loaded.back();
  _currentLevel = last ? Utils::FindInScene<Level>(*last) : nullptr;
  // Recorded even when the scene holds no Level. In that case the load still counts, but
  // EndLoading reports it as failed.
  _loadedIndex = index;
  _loadedScene = info->SceneName();
  ++_loadCount;
  // Ends the load before the event is raised, so handlers of onLevelLoaded already see IsLoading()
  // as false.
  EndLoading(_currentLevel.Get() != nullptr);
  if (_currentLevel) {
    ApplyLevelTheme();
    if (onLevelLoaded) onLevelLoaded->Invoke();
  }
}

void LevelManager::EndLoading(bool loaded) {
  _loading = false;
  if (!loaded)
    if (GameManager* gm = GameManager::Instance()) gm->OnLevelLoadFailed();
}

void LevelManager::ApplyLevelTheme() { SetLevelTheme(CurrentTheme()); }

void LevelManager::SetLevelTheme(LevelTheme* levelTheme) {
  if (!levelTheme) return;
  engine::RenderSettings& rs = engine::GetRenderSettings(GetEngine());
  // A theme without a skybox clears the previous level's sky instead of keeping it.
  if (levelTheme->skybox) rs.SetSkyboxCopy(levelTheme->skybox->Clone());
  else rs.SetSkybox(nullptr);
  rs.fog.enabled = levelTheme->useFog;
  rs.fog.color = levelTheme->fogColor;
}

void LevelManager::Reflect(engine::reflect::TypeBuilder<LevelManager>& t) {
  t.Base<engine::Component>()
      .Field<&LevelManager::keepAlive>("keepAlive")
      .Field<&LevelManager::currentLevel>("currentLevel")
      .Reads()
      .Field<&LevelManager::onLevelLoaded>("onLevelLoaded")
      .Writes()
      .Method<&LevelManager::OnMenuEnter>("OnMenuEnter")
      .Method<&LevelManager::ApplyLevelTheme>("ApplyLevelTheme")
      .Method<&LevelManager::SetLevelTheme>("SetLevelTheme");
}

}  // namespace Game
