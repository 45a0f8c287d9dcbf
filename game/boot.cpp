// Start-up: what the game installs on the engine before the splash scene loads.
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "game/flow/default_frame_rate.h"
#include "game/flow/flow_trace.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/pooling/pooling.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"
#include "game/kit/loading.h"

namespace Game {

void Boot(engine::Engine& engine, engine::AssetDatabase& db, const BootOptions& options) {
  engine::Engine::Scope booting(engine);  // the start-up hooks reach this engine's state
  if (!engine.GetService<engine::SettingsStore>()) {
    if (options.settingsFile.empty()) {
      engine::log::Warn("no settings file given: progress is kept in memory for this run only");
      engine.AddService<engine::SettingsStore>();
    } else {
      engine.AddService<engine::SettingsStore>(options.settingsFile);
    }
  }
  engine::InstallSceneLoader(engine, db);
  Kit::LoadingManager::Get(engine);

  // The start-up hooks, in this order.
  DefaultFrameRate::SetDefaultFrameRate(engine);
  Data::SaveData::OnStartup();
  for (Data::Blackboard* b : db.AssetsOfType<Data::Blackboard>()) b->LoadData();

  if (options.trace) FlowTrace::Install(engine, db, options.traceSink);
  engine.Scenes().LoadScene(options.firstScene, engine::LoadMode::Single);
}

}  // namespace Game
