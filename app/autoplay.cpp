#include "app/autoplay.h"

#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/scene/engine.h"
#include "game/flow/game_manager.h"

namespace app {
namespace {

// A player waits for the curtain (it opens one second after the menu entry) before tapping.
constexpr float kMenuPause = 1.5f;
constexpr int kFinger = 9;

struct Bot {
  float menuSince = -1;
  bool fingerDown = false;
};

}  // namespace

void InstallAutoplay(engine::Engine& engine) {
  auto bot = std::make_shared<Bot>();
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1000, [&engine, bot](float) {
    auto& input = engine::GetInput(engine);
    engine::Vec2 middle = engine::GetScreen(engine).Size() * 0.5f;
    if (bot->fingerDown) {
      input.InjectTouch(kFinger, engine::TouchPhase::Ended, middle);
      bot->fingerDown = false;
      return;
    }
    auto* manager = Game::GameManager::Instance();
    bool inMenu = manager && manager->State() == Game::GameManager::GameState::Menu;
    float now = engine.GetTime().time;
    if (!inMenu) {
      bot->menuSince = -1;
      return;
    }
    if (bot->menuSince < 0) bot->menuSince = now;
    if (now - bot->menuSince >= kMenuPause) {
      input.InjectTouch(kFinger, engine::TouchPhase::Began, middle);
      bot->fingerDown = true;
      bot->menuSince = now;  // tap again later if the first did not start the game
    }
  });
}

}  // namespace app
