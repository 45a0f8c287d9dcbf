#pragma once
// The game-wide tuning asset and the level theme asset.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/type.h"
#include "game/enemies/enemy_behaviour_type.h"
#include "game/kit/level_info.h"
#include "game/foundation/singletons/singletons.h"

namespace engine {
class SkyMaterial;
}

namespace Game {

class WeaponType;

// The look of a level's sky and fog.
class LevelTheme : public engine::Asset {
 public:
  engine::SkyMaterial* skybox = nullptr;
  bool useFog = true;
  engine::Color fogColor{0.7f, 0.75f, 0.8f, 1};
  static void Reflect(engine::reflect::TypeBuilder<LevelTheme>& t);
};

class GameParams : public Utils::AssetSingleton<GameParams> {
 public:
  // An enemy look per enemy behaviour, for one level theme or (none) for every theme.
  struct EnemyOverrideData {
    EnemyBehaviourType behaviourType = EnemyBehaviourType::CloseCombat;
    engine::Asset* skin = nullptr;  // the enemy skin template
    LevelTheme* levelTheme = nullptr;
    static void Reflect(engine::reflect::TypeBuilder<EnemyOverrideData>& t);
  };
  // A level theme per equipped weapon type.
  struct LevelThemeByWeapon {
    WeaponType* weaponType = nullptr;
    LevelTheme* levelTheme = nullptr;
    static void Reflect(engine::reflect::TypeBuilder<LevelThemeByWeapon>& t);
  };

  Game::LevelCollection* levelCollection = nullptr;
  std::vector<LevelTheme*> levelThemes;
  int32_t levelsPerTheme = 5;
  std::vector<WeaponType*> playerWeapons;
  float closeCombatDistance = 1.5f;
  float closeCombatWeaponDistance = 1.0f;
  float waitDurationAfterBattle = 0.5f;
  int32_t moneyGainPerKill = 3;
  bool overrideEnemies = false;
  std::vector<EnemyOverrideData> enemyOverrides;
  bool overrideLevelThemeByWeapon = false;
  std::vector<LevelThemeByWeapon> levelThemesByWeapon;

  Game::LevelCollection* LevelCollection() const { return levelCollection; }
  const std::vector<LevelTheme*>& LevelThemes() const { return levelThemes; }
  const std::vector<WeaponType*>& PlayerWeapons() const { return playerWeapons; }
  float CloseCombatDistance() const { return closeCombatDistance; }
  float CloseCombatWeaponDistance() const { return closeCombatWeaponDistance; }
  float WaitDurationAfterBattle() const { return waitDurationAfterBattle; }
  int32_t MoneyGainPerKill() const { return moneyGainPerKill; }

  // Levels share a theme in blocks of levelsPerTheme, cycling through the themes;
  // none with no themes, and none for a negative level index.
  LevelTheme* GetLevelTheme(int32_t levelIndex) const;
  // The skin of the first override for the behaviour whose theme is `theme` or none.
  engine::Asset* GetEnemySkin(EnemyBehaviourType behaviourType, const LevelTheme* theme = nullptr) const;
  LevelTheme* GetLevelThemeByWeapon(const WeaponType* weaponType) const;

  static void Reflect(engine::reflect::TypeBuilder<GameParams>& t);

 protected:
  void OnInit() override {}
};

void RegisterGameParamsTypes(engine::reflect::Registry& registry);

}  // namespace Game
