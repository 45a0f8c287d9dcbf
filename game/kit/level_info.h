#pragma once
// Level list types: one entry names the scene of one level.

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"

namespace Game {

class LevelInfo : public engine::Asset {
 public:
  std::string m_sceneName;
  const std::string& SceneName() const { return m_sceneName; }
  static void Reflect(engine::reflect::TypeBuilder<LevelInfo>& t);
};

class LevelCollection : public engine::Asset {
 public:
  std::vector<LevelInfo*> m_levels;
  const std::vector<LevelInfo*>& Levels() const { return m_levels; }
  // The first present entry after `current`; after the last one, the first entry when
  // wrapping is on. False (and `next` null) when there is none or `current` is not listed.
  bool GetNextLevel(const LevelInfo* current, bool returnFirstLevelIfEndReached, LevelInfo*& next) const;
  static void Reflect(engine::reflect::TypeBuilder<LevelCollection>& t);
};

void RegisterLevelInfoTypes(engine::reflect::Registry& registry);

}  // namespace Game
