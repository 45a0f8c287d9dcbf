#pragma once
// Scene files through the scene manager.

#include <string>
#include <vector>

namespace engine {

class Engine;
class AssetDatabase;

// Makes `engine.Scenes().LoadScene("Main")` (and LoadSceneNow) load the scene
// file "scenes/Main.scene.json" of `db`. The file is parsed once and kept as a
// prototype; every load builds fresh detached nodes from it, so a scene whose
// file has errors creates nothing (the error text lists every error). The
// scene manager then runs creation hooks in file order, depth first.
// Also records `db` as the engine's asset database (see FindAssetDatabase).
// `db` must outlive `engine`.
void InstallSceneLoader(Engine& engine, AssetDatabase& db);

// The database given to InstallSceneLoader for this engine, or null.
AssetDatabase* FindAssetDatabase(const Engine& engine);

// Every scene load that failed on this engine since InstallSceneLoader, as
// "Scene: errors", oldest first (a run that could not load its scenes says why).
const std::vector<std::string>& SceneLoadFailures(const Engine& engine);

}  // namespace engine
