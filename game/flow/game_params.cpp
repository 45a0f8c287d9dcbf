/*
 * Answers the look-ups on the game's tuning data: the theme for a level index, the enemy skin for
 * a behaviour and theme, and the theme for a weapon. The override look-ups scan their lists in
 * order and return null when their switch is off or nothing matches, so callers must handle null.
 * The rest registers the fields with their permitted ranges.
 */
#include "game/flow/game_params.h"

#include "engine/reflect/builder.h"
#include "engine/render/render_settings.h"
#include "engine/animation/animator.h"
#include "game/weapons/weapon_type.h"

namespace Game {

LevelTheme* GameParams::GetLevelTheme(int32_t levelIndex) const {
  if (levelThemes.empty() || levelIndex < 0) return nullptr;
  const int32_t count = static_cast<int32_t>(levelThemes.size());
  // With 5 levels per theme and 3 themes, level 7 gives block 1, the second theme, and level 17
  // gives block 3, which wraps to the first. A levelsPerTheme of zero or less puts every level in
  // block 0 and avoids a division by zero.
  const int32_t block = levelsPerTheme > 0 ? levelIndex / levelsPerTheme : 0;
  return levelThemes[static_cast<size_t>(block % count)];
}

engine::Asset* GameParams::GetEnemySkin(EnemyBehaviourType behaviourType, const LevelTheme* theme) const {
  if (!overrideEnemies) return nullptr;
  // The first match wins, so an entry without a theme hides later entries for the same behaviour;
  // put the themed ones before it. A null theme matches only entries without one.
  for (auto& e : enemyOverrides)
    if (e.behaviourType == behaviourType && (!e.levelTheme || e.levelTheme == theme)) return e.skin;
  return nullptr;
}

LevelTheme* GameParams::GetLevelThemeByWeapon(const WeaponType* weaponType) const {
  if (!overrideLevelThemeByWeapon) return nullptr;
  // Types are compared by pointer, so the entry must refer to the very same asset. A matching
  // entry with no theme set also returns null.
  for (auto& e : levelThemesByWeapon)
    if (e.weaponType == weaponType) return e.levelTheme;
  return nullptr;
}

using engine::reflect::TypeBuilder;

void LevelTheme::Reflect(TypeBuilder<LevelTheme>& t) {
  t.Base<engine::Asset>()
      .Field<&LevelTheme::skybox>("skybox")
      .Field<&LevelTheme::useFog>("useFog")
      .Field<&LevelTheme::fogColor>("fogColor");
}
void GameParams::EnemyOverrideData::Reflect(TypeBuilder<EnemyOverrideData>& t) {
  t.Field<&EnemyOverrideData::behaviourType>("behaviourType")
      .Field<&EnemyOverrideData::skin>("skin")
      .Holds<engine::Animator>()
      .Field<&EnemyOverrideData::levelTheme>("levelTheme");
}
void GameParams::LevelThemeByWeapon::Reflect(TypeBuilder<LevelThemeByWeapon>& t) {
  t.Field<&LevelThemeByWeapon::weaponType>("weaponType").Field<&LevelThemeByWeapon::levelTheme>("levelTheme");
}
void GameParams::Reflect(TypeBuilder<GameParams>& t) {
  using P = GameParams;
  t.Base<engine::Asset>()
      .Field<&P::levelCollection>("levelCollection")
      .Field<&P::levelThemes>("levelThemes")
      .Field<&P::levelsPerTheme>("levelsPerTheme")
      .Range(1, 1e6)
      .Field<&P::playerWeapons>("playerWeapons")
      .Count(1, 64)
      .Field<&P::closeCombatDistance>("closeCombatDistance")
      .Range(0, 1000)
      .Field<&P::closeCombatWeaponDistance>("closeCombatWeaponDistance")
      .Range(0, 1000)
      .Field<&P::waitDurationAfterBattle>("waitDurationAfterBattle")
      .Range(0, 3600)
      .Field<&P::moneyGainPerKill>("moneyGainPerKill")
      .Range(0, 1e6)
      .Field<&P::overrideEnemies>("overrideEnemies")
      .Field<&P::enemyOverrides>("enemyOverrides")
      .Field<&P::overrideLevelThemeByWeapon>("overrideLevelThemeByWeapon")
      .Field<&P::levelThemesByWeapon>("levelThemesByWeapon")
      .Method<&P::Init>("Init");
}

void RegisterGameParamsTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<LevelTheme>(r, "LevelTheme");
  Add<GameParams::EnemyOverrideData>(r, "GameParams.EnemyOverrideData");
  Add<GameParams::LevelThemeByWeapon>(r, "GameParams.LevelThemeByWeapon");
  Add<GameParams>(r, "GameParams");
}

}  // namespace Game
