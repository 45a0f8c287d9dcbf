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
};

}  // namespace

void InstallSceneLoader(Engine& engine, AssetDatabase& db) {
  if (auto* s = engine.GetService<AssetDatabaseService>())
    s->db = &db;
  else
    engine.AddService<AssetDatabaseService>(db);
  AssetDatabase* database = &db;
  engine.Scenes().SetLoader([database](Scene& scene, std::vector<std::unique_ptr<Node>>& roots, std::string& error) {
    std::vector<LoadError> errors;
    Template* file = database->LoadSceneFile(scene.Name(), &errors);
    if (!file) {
      error = FormatErrors(errors);
      return false;
    }
    std::vector<const Node*> protos;
    protos.reserve(file->Roots().size());
    for (auto& r : file->Roots()) protos.push_back(r.get());
    assets_detail::CloneMap map;
    
    if (!assets_detail::CloneTrees(protos.data(), protos.size(), roots, map, &error)) {
      roots.clear();
      return false;
    }
    return true;
  });
}

AssetDatabase* FindAssetDatabase(const Engine& engine) {
  auto* s = engine.GetService<AssetDatabaseService>();
  return s ? s->db : nullptr;
}

}  // namespace engine
