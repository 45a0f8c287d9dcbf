/*
 * Connects the engine's scene manager to an asset database through a loader callback. On each load
 * the callback gets the scene's prototype from the database and clones its roots into the caller's
 * list. An engine service holds the database pointer and the failure log, which the two lookup
 * functions read back.
 */
#include "engine/assets/scene_loader.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/internal.h"
#include "engine/assets/template.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Owned by the engine; only points at the database, which the app owns.
class AssetDatabaseService final : public EngineService {
 public:
  explicit AssetDatabaseService(AssetDatabase& db) : db(&db) {}
  AssetDatabase* db;
  std::vector<std::string> failures;
};

}  // namespace

void InstallSceneLoader(Engine& engine, AssetDatabase& db) {
  auto* service = engine.GetService<AssetDatabaseService>();
  // A repeated install reuses the service, so failures already logged stay and only the database
  // pointer changes.
  if (service) service->db = &db;
  else service = &engine.AddService<AssetDatabaseService>(db);
  AssetDatabase* database = &db;
  engine.Scenes().SetLoader(
      [database, service](Scene& scene, std::vector<std::unique_ptr<Node>>& roots, std::string& error) {
        std::vector<LoadError> errors;
        Template* file = database->LoadSceneFile(scene.Name(), &errors);
        if (!file) {
          error = FormatErrors(errors);
          service->failures.push_back(scene.Name() + ": " + error);
          return false;
        }
        // Borrowed pointers: the template keeps ownership of its prototypes, and only the clones
        // go to the scene.
        std::vector<const Node*> protos;
        protos.reserve(file->Roots().size());
        for (auto& r : file->Roots()) protos.push_back(r.get());
        assets_detail::CloneMap map;
        if (!assets_detail::CloneTrees(protos.data(), protos.size(), roots, map, &error)) {
          service->failures.push_back(scene.Name() + ": " + error);
          // Drops any clones already made, so a failed load hands back no partial scene.
          roots.clear();
          return false;
        }
        return true;
      });
}

const std::vector<std::string>& SceneLoadFailures(const Engine& engine) {
  static const std::vector<std::string> none;
  auto* s = engine.GetService<AssetDatabaseService>();
  // The static empty list keeps the returned reference valid when no service exists.
  return s ? s->failures : none;
}

AssetDatabase* FindAssetDatabase(const Engine& engine) {
  auto* s = engine.GetService<AssetDatabaseService>();
  return s ? s->db : nullptr;
}

}  // namespace engine
