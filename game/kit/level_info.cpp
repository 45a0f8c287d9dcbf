/*
 * Finds the level that follows a given one in an ordered list, and registers the two asset types
 * that make up such a list.
 */
#include "game/kit/level_info.h"

#include "engine/reflect/builder.h"

namespace Game {

bool LevelCollection::GetNextLevel(const LevelInfo* current, bool returnFirstLevelIfEndReached,
                                   LevelInfo*& next) const {
  next = nullptr;
  for (size_t i = 0; i < m_levels.size(); ++i) {
    // Entries are matched by pointer, not by scene name, and the first match decides the result
    // even if the same level is listed again.
    if (m_levels[i] != current) continue;
    for (size_t j = i + 1; j < m_levels.size(); ++j)
      if (m_levels[j]) {
        // Null entries are passed over: in [A, null, B] the level after A is B.
        next = m_levels[j];
        return true;
      }
    if (i + 1 == m_levels.size() && returnFirstLevelIfEndReached) next = m_levels.front();
    return next != nullptr;
  }
  return false;
}

using engine::reflect::TypeBuilder;

void LevelInfo::Reflect(TypeBuilder<LevelInfo>& t) {
  t.Base<engine::Asset>().Field<&LevelInfo::m_sceneName>("m_sceneName");
}
void LevelCollection::Reflect(TypeBuilder<LevelCollection>& t) {
  t.Base<engine::Asset>().Field<&LevelCollection::m_levels>("m_levels");
}

void RegisterLevelInfoTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<LevelInfo>(r, "LevelInfo");
  engine::reflect::Add<LevelCollection>(r, "LevelCollection");
}

}  // namespace Game
