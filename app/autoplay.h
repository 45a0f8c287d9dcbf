#pragma once
// The autoplay bot: plays the game as a player would, through injected touches, and
// (until the touch controls aim the weapons) shoots the enemies of a begun battle.

namespace engine {
class Engine;
}

namespace app {

// From now on, taps the middle of the screen to play once the menu has shown for
// a moment (the curtain is open by then).
void InstallAutoplay(engine::Engine& engine);

// The bot's shots alone: every quarter second of game time, the current ranged weapon
// fires straight down onto the first living enemy of a begun battle. A replay installs
// it too, since shots are no touches and are not recorded.
void InstallAutoShooter(engine::Engine& engine);

}  // namespace app
