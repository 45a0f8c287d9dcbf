#pragma once
// The level's own logic, checked by --validate on the content files alone: the level
// list names level scenes that exist; each level has a start waypoint, a chain that ends
// and reaches every battle, jumps onto platforms with start waypoints, battles with
// something to fight, and enemies on navigation ground in view of their battle waypoint.
// One line per problem, "file: pointer: message", the pointer carrying node and
// component names ("/nodes/1 (Level1)/children/3 (PlatformA)/components/0 (Platform)").

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace Game {

// Returns the number of problems printed.
int CheckLevels(const std::filesystem::path& dir, std::ostream& out);

// The scene names of the game's level list (the game parameters' levelCollection), in
// play order; empty when the list cannot be read (`error` says why).
std::vector<std::string> LevelListScenes(const std::filesystem::path& dir, std::string* listPath = nullptr,
                                         std::string* error = nullptr);

// Whether scenes/<name>.scene.json under `dir` holds a Level component.
bool IsLevelScene(const std::filesystem::path& dir, const std::string& sceneName);

}  // namespace Game
