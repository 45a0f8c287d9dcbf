/*
 * Brings the game to a running level inside a constructor, stepping the engine by a fixed 1/65 s
 * through each wait. Both waits are capped, so a failed start ends the constructor instead of
 * hanging it. Callers must therefore check InGame() before they measure anything.
 */
#pragma once
// The headless game of the shipped content for the game's benchmarks: booted, the first
// level loaded, the curtain open, a tap, and the run under way.

#include <memory>
#include <string>

#include "bench/support/content_root.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_transition.h"
#include "game/game.h"
#include "game/kit/curtain_animation.h"

namespace bench {

struct LevelRun {
  static constexpr float kDt = 1.f / 65.f;
  engine::AssetDatabase db;
  engine::Engine engine;
  Game::GameManager* manager = nullptr;

  LevelRun() : db(bench::ContentRoot()) {
    Game::RegisterGameTypes(engine::reflect::Registry::Get());
    engine::reflect::Registry::Get().Finalize();
    engine::log::SetLevel(engine::log::Level::Warn);
    Game::Boot(engine, db);
    for (int i = 0; i < 600 && !(manager = Game::GameManager::Instance()); ++i) engine.Step(kDt);
    for (int i = 0; i < 400; ++i) {
      Game::LevelTransition* curtain = Game::LevelTransition::Instance();
      Kit::CurtainAnimation* a = curtain ? curtain->hideAnimation.Get() : nullptr;
      // At least 61 frames pass before the curtain is looked at; the wait then ends once its hide
      // animation stands at 0.
      if (i > 60 && a && a->NormalizedTime() == 0.f) break;
      engine.Step(kDt);
    }
    engine::Input& input = engine::GetInput(engine);
    // Press and release get a step each, so no single frame receives both.
    input.InjectTouch(1, engine::TouchPhase::Began, {540, 960});
    engine.Step(kDt);
    input.InjectTouch(1, engine::TouchPhase::Ended, {540, 960});
    engine.Step(kDt);
  }
  bool InGame() const { return manager && manager->State() == Game::GameManager::GameState::Game; }
};

}  // namespace bench
