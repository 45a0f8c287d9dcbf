#pragma once
// The game's own content checks, run by --validate after the format's: tuning
// records of weapons, the parts an enemy needs on its node, pool sizes, wallets
// and the currency the win screen pays. One line per problem, "file: pointer: message".

#include <filesystem>
#include <iosfwd>

namespace Game {

// Adds the checks of loaded assets to --validate (engine/assets/validate_wiring.h):
// stored keys that collide, level lists the run cannot play, pools that copy their
// own template. Called once with the game's type registration.
void AddGameContentChecks();

// Returns the number of problems printed.
int CheckGameContent(const std::filesystem::path& dir, std::ostream& out);

}  // namespace Game
