#pragma once
// Hot reload for window runs: once a second the content folder's files are compared with
// what they were. A changed asset file is read again into its loaded assets (in place, so
// everything holding them sees the new values); a changed level scene is reloaded (the level
// restarts through the menu, as after a loss). What does not load is shown over the game,
// with its errors, until a later change loads; the game goes on. Template changes are
// taken at the next start.

namespace engine {
class AssetDatabase;
class Engine;
}  // namespace engine

namespace app {

void InstallHotReload(engine::Engine& engine, engine::AssetDatabase& db);

}  // namespace app
