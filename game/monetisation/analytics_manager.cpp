/*
 * Turns the game's menu, play, win and lose callbacks into analytics events. Each callback fetches
 * the facade through one helper that first sets the level identifier, so the level must be current
 * in the counter before the callback runs.
 */
#include "game/monetisation/analytics_manager.h"

#include <cctype>

#include "engine/reflect/builder.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/analytics.h"

namespace Game::Analysis {

std::string AnalyticsManager::Sanitize(std::string_view parameter) {
  bool blank = true;
  // The cast is needed because isspace is undefined for a negative char other than EOF.
  for (char c : parameter)
    if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
  if (blank) return "_";
  std::string out(parameter);
  // Only the space character is replaced: "Level 3" becomes "Level_3", while a tab between letters
  // stays.
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

std::string AnalyticsManager::FormatId(int id) { return Sanitize(std::to_string(id)); }

// A stored 4 gives "5"; with no counter assigned the result is "1".
std::string AnalyticsManager::GetLevelId() const { return FormatId((currentLevel ? currentLevel->Value() : 0) + 1); }

namespace {
// Every line names the level it was sent in.
Kit::DefaultAnalytics& Facade(const AnalyticsManager& m) {
  Kit::DefaultAnalytics& a = Kit::DefaultAnalytics::Of(m.GetEngine());
  a.SetLevel(m.GetLevelId());
  return a;
}
}  // namespace

void AnalyticsManager::OnMenuEnter() { Facade(*this).MainMenuLoaded(); }
void AnalyticsManager::OnGameEnter() {
  Kit::DefaultAnalytics& a = Facade(*this);
  a.GameplayStarted();
  a.LevelStarted(GetLevelId());
}
void AnalyticsManager::OnWinEnter() { Facade(*this).LevelCompleted(); }
void AnalyticsManager::OnLoseEnter() { Facade(*this).LevelFailed(); }

void AnalyticsManager::Reflect(engine::reflect::TypeBuilder<AnalyticsManager>& t) {
  t.Base<GameListener>().Field<&AnalyticsManager::currentLevel>("currentLevel").Reads();
}

}  // namespace Game::Analysis
