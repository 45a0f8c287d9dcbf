#pragma once
// Reports the game's life to the publisher's analytics: the menu, the start of play and
// of a level (with its one-based identifier from the stored level counter), the win and
// the loss.

#include <string>
#include <string_view>

#include "engine/reflect/fwd.h"
#include "game/foundation/listeners/game_listener.h"

namespace Data {
class IntScriptableData;
}

namespace Game::Analysis {

class AnalyticsManager : public GameListener {
 public:
  Data::IntScriptableData* currentLevel = nullptr;  // zero-based

  // Empty or all-white-space text becomes "_"; otherwise every space becomes "_".
  static std::string Sanitize(std::string_view parameter);
  static std::string FormatId(int id);
  // currentLevel + 1, sanitised.
  std::string GetLevelId() const;

  void OnMenuEnter() override;
  void OnGameEnter() override;
  void OnWinEnter() override;
  void OnLoseEnter() override;
  static void Reflect(engine::reflect::TypeBuilder<AnalyticsManager>& t);
};

}  // namespace Game::Analysis
