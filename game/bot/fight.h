#pragma once
// One frame of the bot's fight: the finger does what the current weapon's controls want, as
// a player's would. Each weapon's controls have their own step; the pure parts of the aim
// (how far to drag, where to slash) are apart so they can be tested without a game.

#include "engine/core/math.h"
#include "game/bot/finger.h"
#include "game/bot/skill.h"

namespace engine {
class Engine;
}

namespace Game::Bot {

struct FightOptions {
  // The sniper's finger stays down until the zoom has arrived before it lifts.
  bool waitForZoom = false;
  Skill skill;           // reaction and aim (the expert's: at once, on the point)
  Dice* dice = nullptr;  // the skill's draws; none: no error
};

// The fight's step for this frame: picks the target, then the current weapon's step.
void Fight(engine::Engine& engine, Finger& finger, const FightOptions& options);

// The sniper's drag for one frame towards an aim error in pixels: a share of the error, so it
// never swings past the enemy at either zoom, and never more than a hand moves in a frame.
engine::Vec2 SniperDrag(engine::Vec2 error);
// Close enough to lift the finger and fire, in pixels.
inline constexpr float kAimTolerance = 12.f;

// The stick's deflection, in pixels from its centre, that sends the blade's destination
// towards an aim point on the screen, within the stick's reach.
engine::Vec2 StickDeflection(engine::Vec2 aimOnScreen, engine::Vec2 destinationOnScreen);

}  // namespace Game::Bot
