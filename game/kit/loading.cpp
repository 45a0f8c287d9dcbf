/*
 * Replaces the active scene with a level's scene, as one routine that runs over many frames behind
 * an optional loading screen. StartLoading checks the request and sets _loading; Run then awaits
 * the hooks, the screen's fades, the scene changes and the initializers in a fixed order,
 * reporting stages to the log and to the caller's progress object. _loading admits one load at a
 * time and is cleared when Run ends. The screen is held by handle and looked up again after the
 * waits, since it may be gone by then.
 */
#include "game/kit/loading.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/kit/level_info.h"

namespace Kit {

// The enum value is the index into the table, so the names must stay in the order of
// LoadingStates. A negative value turns into a huge index in the cast and gives "?", as does one
// past the end.
const char* ToString(LoadingStates s) {
  static constexpr const char* kNames[] = {"None",
                                           "Started",
                                           "PreStartCallbackCompleted",
                                           "LoadingScreenFadeInCompleted",
                                           "LoadingStartedCallbackCompleted",
                                           "EmptySceneLoaded",
                                           "UnusedAssetsUnloaded",
                                           "CustomActionsBeforeLoadingNextSceneCompleted",
                                           "NewSceneLoaded",
                                           "NewSceneInitialized",
                                           "LoadingScreenFadeOutCompleted",
                                           "FinishedCallbackCompleted",
                                           "Finished"};
  auto i = static_cast<size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "?";
}

// --- screens -------------------------------------------------------------------------

engine::Routine LoadingScreen::FadeIn() { co_return; }
// The base fades and the base Initialize finish without waiting, so a subclass overrides just what
// it needs.
engine::Routine LoadingScreen::FadeOut() { co_return; }

engine::Routine DefaultLoadingScreen::FadeIn() { return ScaleMask(maxScale, 0); }
engine::Routine DefaultLoadingScreen::FadeOut() { return ScaleMask(0, maxScale); }

// Sets the scale before testing for the end, so the last frame lands on `to` itself. With
// animationTime 0.5, going from 5 to 0, an elapsed time of 0.25 gives k = 0.5 and a scale of 2.5.
engine::Routine DefaultLoadingScreen::ScaleMask(float from, float to) {
  float elapsed = 0;
  for (;;) {
    // A zero animationTime gives k = 1 at once: the mask jumps to its final scale without waiting
    // for a frame.
    const float k = animationTime > 0 ? engine::Clamp01(elapsed / animationTime) : 1.f;
    const float s = from + (to - from) * k;
    // A missing mask does not shorten the fade; the routine still takes its full time.
    if (engine::Node* m = mask.Get()) m->SetLocalScale(engine::Vec3(s));
    if (k >= 1) co_return;
    co_await engine::NextFrame{};
    elapsed += GetEngine().GetTime().deltaTime;
  }
}

engine::Routine SceneInitializer::Initialize() { co_return; }

// --- service ---------------------------------------------------------------------------

LoadingManager& LoadingManager::Get(engine::Engine& engine) {
  if (auto* m = engine.GetService<LoadingManager>()) return *m;
  return engine.AddService<LoadingManager>(engine);
}

bool LoadingManager::StartLoading(Game::LevelInfo* level, std::shared_ptr<LoadingProgress> progress) {
  // The defaults have no screen and no hooks, and pass through an empty scene between levels.
  return StartLoading(level, _defaults, std::move(progress));
}

bool LoadingManager::StartLoading(Game::LevelInfo* level, const LoadingSettings& settings,
                                  std::shared_ptr<LoadingProgress> progress) {
  // A refused request returns before anything is reported, so its progress object stays at None.
  if (!level) {
    engine::log::Error("[ERROR] Without a level info we can't load a new level with its scene.");
    return false;
  }
  if (level->SceneName().empty()) {
    engine::log::Error("[ERROR] Scene of level info: {} can't be null or empty", level->Name());
    return false;
  }
  if (_loading) {
    engine::log::Warn("A scene is already being loaded; the load of '{}' is refused", level->SceneName());
    return false;
  }
  // Set before the routine starts, because Run clears the flag as it ends; set afterwards, it
  // could stay true if the routine finished inside Start.
  _loading = true;
  _engine.Routines().Start(Run(engine::Handle<Game::LevelInfo>(level), settings, std::move(progress)));
  return true;
}

// The parameters are taken by value so that they live in the routine's own frame; the caller's
// settings may be gone by the time a wait ends.
engine::Routine LoadingManager::Run(engine::Handle<Game::LevelInfo> level, LoadingSettings settings,
                                    std::shared_ptr<LoadingProgress> progress) {
  auto report = [&](LoadingStates s) {
    engine::log::Debug("loading: {}", ToString(s));
    if (progress) progress->Report(s);
  };
  // Clears _loading on each way out of the routine, including the early return after a failed
  // load. The flag is still set while Finished is reported, so a new load requested from that
  // callback is refused.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{_loading};
  engine::SceneManager& scenes = _engine.Scenes();
  const std::string sceneName = level ? level->SceneName() : std::string();

  report(LoadingStates::Started);
  if (settings.PreLoadingStarts) co_await settings.PreLoadingStarts();
  report(LoadingStates::PreStartCallbackCompleted);

  // The screen is taken out of the scene being left so it lives through the change.
  bool screenTaken = false;
  if (LoadingScreen* screen = settings.LoadingScreen.Get()) {
    engine::Node* node = screen->GetNode();
    // A screen already in the persistent scene is not taken along, so screenTaken stays false and
    // the load does not destroy it at the end.
    if (node->GetScene() != scenes.PersistentSceneIfAny()) {
      scenes.DontDestroyOnLoad(node);
      screenTaken = true;
    }
    node->SetActive(true);
    co_await screen->FadeIn();
  }
  report(LoadingStates::LoadingScreenFadeInCompleted);
  if (settings.LoadingStarted) co_await settings.LoadingStarted();
  report(LoadingStates::LoadingStartedCallbackCompleted);

  // Without this option EmptySceneLoaded is never reported, and the stages go from
  // LoadingStartedCallbackCompleted straight to UnusedAssetsUnloaded.
  if (settings.CleanMemoryBetweenScenes) {
    engine::Scene* previous = scenes.ActiveScene();
    engine::Scene* empty = scenes.CreateScene("Empty");
    // The empty scene becomes active before the previous one is unloaded, so the active scene is
    // never the one being torn down.
    scenes.SetActiveScene(empty);
    if (previous && previous != empty) co_await scenes.UnloadScene(previous);
    report(LoadingStates::EmptySceneLoaded);
  }
  co_await UnloadUnusedAssets(_engine);
  report(LoadingStates::UnusedAssetsUnloaded);
  if (settings.LoadingCustomActionsBeforeLoadingNextScene)
    co_await settings.LoadingCustomActionsBeforeLoadingNextScene();
  report(LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted);

  // Both modes go through the frame's queued load: nothing changes the world mid-frame.
  engine::SceneOperation op = scenes.LoadScene(sceneName, engine::LoadMode::Single);
  co_await op;
  // On failure the screen is still opened again, but LoadingFinished is not called, no later stage
  // is reported and CurrentLevel keeps its former value.
  if (!op.Succeeded()) {
    engine::log::Error("[ERROR] Error loading the scene: {}. See the console ", sceneName);
    if (LoadingScreen* screen = settings.LoadingScreen.Get()) {
      co_await screen->FadeOut();
      if (screenTaken) _engine.Destroy(screen->GetNode());
    }
    co_return;
  }
  _current = level;
  report(LoadingStates::NewSceneLoaded);

  if (engine::Scene* loaded = op.GetScene()) {
    // Handles are collected before the first Initialize runs, because an initializer may take
    // several frames or destroy others; those gone by their turn are skipped.
    std::vector<engine::Handle<SceneInitializer>> initializers;
    for (auto& root : loaded->Roots())
      for (SceneInitializer* i : root->GetComponentsInChildren<SceneInitializer>()) initializers.emplace_back(i);
    // Initializers run one after another, and the screen does not fade out until the last has
    // finished.
    for (auto& h : initializers)
      if (SceneInitializer* i = h.Get()) co_await i->Initialize();
  }
  report(LoadingStates::NewSceneInitialized);

  if (LoadingScreen* screen = settings.LoadingScreen.Get()) {
    co_await screen->FadeOut();
    // Its scene is gone; a screen the load took along goes with the load.
    if (screenTaken) _engine.Destroy(screen->GetNode());
  }
  report(LoadingStates::LoadingScreenFadeOutCompleted);
  if (settings.LoadingFinished) co_await settings.LoadingFinished();
  report(LoadingStates::FinishedCallbackCompleted);
  report(LoadingStates::Finished);
}

UnusedAssetsOperation UnloadUnusedAssets(engine::Engine&) { return {}; }

// --- registration -------------------------------------------------------------------------

void LoadingScreen::Reflect(engine::reflect::TypeBuilder<LoadingScreen>& t) { t.Base<engine::Component>(); }
void DefaultLoadingScreen::Reflect(engine::reflect::TypeBuilder<DefaultLoadingScreen>& t) {
  t.Base<LoadingScreen>()
      .Field<&DefaultLoadingScreen::mask>("mask")
      .Field<&DefaultLoadingScreen::animationTime>("animationTime")
      .Range(0, 60)
      .Field<&DefaultLoadingScreen::maxScale>("maxScale")
      .Range(0, 1000);
}
void SceneInitializer::Reflect(engine::reflect::TypeBuilder<SceneInitializer>& t) { t.Base<engine::Component>(); }

void RegisterLoadingTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<LoadingScreen>(r, "LoadingScreen");
  engine::reflect::Add<DefaultLoadingScreen>(r, "DefaultLoadingScreen");
  engine::reflect::Add<SceneInitializer>(r, "SceneInitializer");
}

}  // namespace Kit
