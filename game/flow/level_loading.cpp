// The road from start-up to the main scene: frame rate, splash controller and the button helpers.
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/flow/default_frame_rate.h"
#include "game/flow/level_helper.h"
#include "game/kit/level_info.h"
#include "game/flow/splash_screen_controller.h"
#include "game/kit/loading.h"

namespace Game {

// kFramesPerSecond goes straight into the engine's time settings, so the value lasts until
// something else writes targetFrameRate.
void DefaultFrameRate::SetDefaultFrameRate(engine::Engine& engine) {
  engine.GetTime().targetFrameRate = kFramesPerSecond;
}

namespace {
// Suspends once and finishes on the following frame; Start hands it to the loading service as its
// LoadingStarted step.
engine::Routine WaitOneFrame() { co_await engine::NextFrame{}; }
}  // namespace

void SplashScreenController::Start() {
  Kit::LoadingSettings settings;
  settings.LoadingScreen = m_splashLoadingScreen;
  settings.LoadingStarted = [] { return WaitOneFrame(); };
  // The order of the three tests matters: the pointer is checked before Levels() is called, and
  // emptiness before front(), which is undefined on an empty vector. The message below repeats the
  // same order to name the first cause that applies.
  if (!m_levelCollection || m_levelCollection->Levels().empty() || !m_levelCollection->Levels().front()) {
    // The splash would stay up for good.
    engine::log::Error("SplashScreenController on '{}': {}; the main scene is never loaded", GetNode()->Name(),
                       !m_levelCollection ? "no level list (m_levelCollection)"
                       : m_levelCollection->Levels().empty()
                           ? "the level list '" + m_levelCollection->Name() + "' is empty"
                           : "the first entry of the level list '" + m_levelCollection->Name() + "' is missing");
    return;
  }
  Kit::LoadingManager::Get(GetEngine()).StartLoading(m_levelCollection->Levels().front(), settings, nullptr);
}

void LevelHelper::LoadLevel(LevelInfo* level) { Kit::LoadingManager::Get(GetEngine()).StartLoading(level, nullptr); }

// Does nothing when the service has no current level, when no collection is given, or when
// GetNextLevel returns false. The && keeps `next` from being used unless GetNextLevel has reported
// success.
void LevelHelper::LoadNextLevel(LevelCollection* collection) {
  auto& service = Kit::LoadingManager::Get(GetEngine());
  LevelInfo* current = service.CurrentLevel();
  LevelInfo* next = nullptr;
  if (current && collection && collection->GetNextLevel(current, true, next)) service.StartLoading(next, nullptr);
}

// Starts a load of the very level the service holds as current, so before there is one the button
// has no effect.
void LevelHelper::ReloadLevel() {
  auto& service = Kit::LoadingManager::Get(GetEngine());
  if (LevelInfo* current = service.CurrentLevel()) service.StartLoading(current, nullptr);
}

void SplashScreenController::Reflect(engine::reflect::TypeBuilder<SplashScreenController>& t) {
  t.Base<engine::Component>()
      .Field<&SplashScreenController::m_levelCollection>("m_levelCollection")
      .Field<&SplashScreenController::m_splashLoadingScreen>("m_splashLoadingScreen");
}

// The strings are separate from the C++ names: renaming a method here leaves its registered name
// alone, while changing a string changes what a button binding has to refer to.
void LevelHelper::Reflect(engine::reflect::TypeBuilder<LevelHelper>& t) {
  t.Base<engine::Component>()
      .Method<&LevelHelper::LoadLevel>("LoadLevel")
      .Method<&LevelHelper::LoadNextLevel>("LoadNextLevel")
      .Method<&LevelHelper::ReloadLevel>("ReloadLevel");
}

}  // namespace Game
