/*
 * Captures the wiring map from inside a validation run: a check hooked into the validator builds
 * it from the index of loaded content. The map goes to stdout and the error report to stderr, so
 * the output can be piped even when the content has errors.
 */
#include "app/wiring_command.h"

#include <iostream>
#include <sstream>

#include "engine/assets/validate.h"
#include "engine/assets/validate_wiring.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"
#include "game/wiring_map.h"

namespace app {

int PrintContentWiring(const std::filesystem::path& content, bool dot) {
  Game::WiringMap map;
  engine::AddContentCheck("wiring map", [&](const engine::ContentIndex& index, std::vector<engine::LoadError>&) {
    map = Game::BuildWiringMap(content, index);
  });
  // Persistent values read the store as they load; a throwaway one keeps real progress untouched.
  engine::SettingsStore scratch;
  Data::SaveData::SetStore(&scratch);
  std::ostringstream report;
  const int errors = engine::ValidateContent(content, report, &Game::RegisterGameTypes);
  // The store is a local, so the shared pointer must let go of it before this function returns.
  Data::SaveData::SetStore(nullptr);
  if (errors) std::cerr << report.str();
  if (dot) Game::PrintWiringDot(map, std::cout);
  else Game::PrintWiring(map, std::cout);
  return errors ? 1 : 0;
}

}  // namespace app
