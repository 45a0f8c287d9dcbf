#pragma once
// The autoplay bot: plays the game as a player would, through injected touches only.

namespace engine {
class Engine;
}

namespace app {

// From now on, taps the middle of the screen to play once the menu has shown for
// a moment (the curtain is open by then).
void InstallAutoplay(engine::Engine& engine);

}  // namespace app
