#include "game/bot/autoplay.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/screen/screen.h"
#include "game/bot/fight.h"
#include "game/bot/finger.h"
#include "game/bot/targeting.h"
#include "game/bot/weapon_choice.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"

namespace Game::Bot {
namespace {

// A player waits for the curtain (it opens one second after the menu entry) before tapping.
constexpr float kMenuPause = 1.5f;

struct Player {
  AutoplayOptions options;
  float menuSince = -1;
  Finger finger;
  Dice dice;
  const Game::Enemy* choiceFor = nullptr;  // the enemy the weapon choice below was drawn for
  int wrongIndex = -1;                     // >= 0: this enemy gets a wrong weapon
  ButtonTap buttonTap;                     // the chooser's button being pressed
};

}  // namespace

void InstallAutoplay(engine::Engine& engine, AutoplayOptions options) {
  auto bot = std::make_shared<Player>();
  bot->options = std::move(options);
  bot->dice = Dice(bot->options.seed);
  bot->finger.sink = bot->options.touchSink;
  bot->buttonTap.sink = bot->options.touchSink;
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1000, [&engine, bot](float) {
    auto& input = engine::GetInput(engine);
    auto* manager = Game::GameManager::Instance();
    const auto state = manager ? manager->State() : Game::GameManager::GameState::Menu;
    if (manager && state == Game::GameManager::GameState::Game) {
      bot->menuSince = -1;
      Fight(engine, bot->finger, FightOptions{bot->options.waitForZoom, bot->options.skill, &bot->dice});
      const Game::Enemy* enemy = bot->finger.target.Get();
      if (enemy != bot->choiceFor) {  // a new enemy: is this the one it gets wrong?
        bot->choiceFor = enemy;
        bot->wrongIndex = enemy && bot->dice.Chance(bot->options.skill.wrongWeaponChance) ? bot->dice.Below(8) : -1;
      }
      ChooseWeapon(engine, bot->buttonTap, bot->options.onlyWeapon, enemy, bot->wrongIndex);  // for the enemy it fights
      return;
    }
    if (bot->buttonTap.down) ChooseWeapon(engine, bot->buttonTap, {}, nullptr);  // lifts the button's finger
    if (bot->finger.down) {
      bot->finger.Lift(input);
      return;
    }
    const bool inMenu = manager && state == Game::GameManager::GameState::Menu;
    const float now = engine.GetTime().time;
    if (!inMenu) {
      bot->menuSince = -1;
      return;
    }
    if (bot->menuSince < 0) bot->menuSince = now;
    if (now - bot->menuSince >= kMenuPause) {
      bot->finger.Press(input, engine::GetScreen(engine).Size() * 0.5f, Grip::None);
      bot->menuSince = now;  // tap again later if the first did not start the game
    }
  });
}

void InstallAutoWeaponChoice(engine::Engine& engine, std::string onlyWeapon) {
  auto tap = std::make_shared<ButtonTap>();
  engine.AddPhaseHook(engine::Phase::FrameEnd, 1001, [&engine, onlyWeapon, tap](float) {
    auto* manager = Game::GameManager::Instance();
    if (!manager || manager->State() != Game::GameManager::GameState::Game) {
      if (tap->down) ChooseWeapon(engine, *tap, onlyWeapon, nullptr);
      return;
    }
    ChooseWeapon(engine, *tap, onlyWeapon, FindTarget(engine));
  });
}

}  // namespace Game::Bot
