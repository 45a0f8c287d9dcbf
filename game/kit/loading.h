#pragma once
// The scene-loading service: loads a level's scene through a fixed sequence of
// stages, behind a loading screen, reporting each stage as it completes.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/reflect/fwd.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "game/kit/level_info.h"

namespace Kit {

// Each stage as it completes, in this order.
enum class LoadingStates : int32_t {
  None = 0,
  Started = 1,
  PreStartCallbackCompleted = 2,
  LoadingScreenFadeInCompleted = 3,
  LoadingStartedCallbackCompleted = 4,
  EmptySceneLoaded = 5,
  UnusedAssetsUnloaded = 6,
  CustomActionsBeforeLoadingNextSceneCompleted = 7,
  NewSceneLoaded = 8,
  NewSceneInitialized = 9,
  LoadingScreenFadeOutCompleted = 10,
  FinishedCallbackCompleted = 11,
  Finished = 12,
};
const char* ToString(LoadingStates state);

// A screen shown over the change of scene.
class LoadingScreen : public engine::Component {
 public:
  virtual engine::Routine FadeIn();
  virtual engine::Routine FadeOut();
  static void Reflect(engine::reflect::TypeBuilder<LoadingScreen>& t);
};

// Opens and closes by scaling a mask between maxScale and 0.
class DefaultLoadingScreen : public LoadingScreen {
 public:
  engine::Handle<engine::Node> mask;
  float animationTime = 0.5f;  // seconds of game time
  float maxScale = 5.0f;

  engine::Routine FadeIn() override;
  engine::Routine FadeOut() override;
  static void Reflect(engine::reflect::TypeBuilder<DefaultLoadingScreen>& t);

 private:
  engine::Routine ScaleMask(float from, float to);
};

// A component of a newly loaded scene that must run before the loading screen closes.
class SceneInitializer : public engine::Component {
 public:
  virtual engine::Routine Initialize();
  static void Reflect(engine::reflect::TypeBuilder<SceneInitializer>& t);
};

using LoadingHook = std::function<engine::Routine()>;

struct LoadingSettings {
  bool UseAsyncLoad = false;
  bool CleanMemoryBetweenScenes = true;
  engine::Handle<Kit::LoadingScreen> LoadingScreen;
  LoadingHook PreLoadingStarts;
  LoadingHook LoadingStarted;
  LoadingHook LoadingCustomActionsBeforeLoadingNextScene;
  LoadingHook LoadingFinished;
};

// Told of each stage of one load.
class LoadingProgress {
 public:
  std::function<void(LoadingStates)> onStateChanged;
  LoadingStates State() const { return _state; }
  void Report(LoadingStates state) {
    _state = state;
    if (onStateChanged) onStateChanged(state);
  }

 private:
  LoadingStates _state = LoadingStates::None;
};

class LoadingManager : public engine::EngineService {
 public:
  explicit LoadingManager(engine::Engine& engine) : _engine(engine) {}
  // The engine's service, added on first use.
  static LoadingManager& Get(engine::Engine& engine);

  // Starts a load; false (with the fixed error text logged) when the level cannot be
  // loaded or another load is still running.
  bool StartLoading(Game::LevelInfo* level, const LoadingSettings& settings, std::shared_ptr<LoadingProgress> progress);
  bool StartLoading(Game::LevelInfo* level, std::shared_ptr<LoadingProgress> progress);
  // The level last loaded, or null.
  Game::LevelInfo* CurrentLevel() const { return _current.Get(); }
  bool IsLoading() const { return _loading; }

 private:
  engine::Routine Run(engine::Handle<Game::LevelInfo> level, LoadingSettings settings,
                      std::shared_ptr<LoadingProgress> progress);
  engine::Engine& _engine;
  LoadingSettings _defaults;
  engine::Handle<Game::LevelInfo> _current;
  bool _loading = false;
};

// Frees assets nothing uses any more. Assets stay loaded for the process in this
// engine, so it completes at once; the loading stages keep their place for it.
struct UnusedAssetsOperation {
  bool IsDone() const { return true; }
};
UnusedAssetsOperation UnloadUnusedAssets(engine::Engine& engine);

void RegisterLoadingTypes(engine::reflect::Registry& registry);

}  // namespace Kit
