// Game library anchor; game folders add their sources beside it.
namespace Game {
int LibraryVersion() { return 1; }
}  // namespace Game
