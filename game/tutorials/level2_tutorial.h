#pragma once
// Level 2 teaches picking the weapon an enemy is weak to, for two enemies in turn: the
// overlay points at the rifle enemy's weakness, then (2 s of real time later) at the
// rifle's button, unlocked alone; once the weapon changes, at the enemy, now vulnerable;
// after the kill the same for the knife and the knife enemy.

#include <cstdint>

#include "engine/reflect/fwd.h"
#include "engine/routines/routine.h"
#include "game/foundation/databank/bank.h"
#include "game/tutorials/level_tutorial.h"
#include "game/tutorials/tutorial_weapon_buttons.h"

namespace Game {
class Enemy;
class Weapon;
class WeaponScriptableData;
}  // namespace Game

namespace Game::Tutorials {

class Level2Tutorial : public LevelTutorial {
 public:
  enum class TutorialStep : int32_t { SelectRifle = 0, KillRifleEnemy = 1, SelectKnife = 2, KillKnifeEnemy = 3 };
  inline static constexpr std::string_view kKey = "Level2_Tutorial";

  WeaponScriptableData* currentWeapon = nullptr;
  engine::Handle<Enemy> knifeEnemy;
  engine::Handle<Enemy> rifleEnemy;

  std::string_view Key() const override { return kKey; }
  TutorialStep CurrentStep() const { return _currentStep; }
  const TutorialWeaponButtons& WeaponButtons() const { return _weaponButtons; }

  void InitTutorial() override;
  void SelectRifleStep();
  void KillRifleEnemyStep();
  void SelectKnifeStep();
  void KillKnifeEnemyStep();
  // The node of the enemy's weakness badge (`UIDamageableWeakness`), on the enemy or below.
  engine::Node* GetEnemyWeaknessIndicator(Enemy* enemy) const;
  void OnEnemyKilled(Enemy* e);
  void OnCurrentWeaponChanged(Weapon* weapon);

  // An enemy the lesson holds invincible does not fight either: the battle's start would
  // set it on the player while nothing can hurt it.
  void Update() override;
  void OnLevelLoaded() override;
  void OnGameEnter() override;
  void OnWinEnter() override;
  void OnLoseEnter() override;
  static void Reflect(engine::reflect::TypeBuilder<Level2Tutorial>& t);

 private:
  // Points at the enemy's weakness, then after 2 s of real time frees and points at its button.
  void SelectStep(Enemy* enemy, const char* weakText, const char* selectText);
  void KillStep(Enemy* enemy);
  engine::Routine PointAtButtonLater(Enemy* enemy, const char* selectText);
  void Unsubscribe();
  void End();
  void WeaponChanged(const engine::Handle<Weapon>& weapon);

  TutorialStep _currentStep = TutorialStep::SelectRifle;
  TutorialWeaponButtons _weaponButtons;
  engine::RoutineHandle _buttonRoutine;
  Data::Subscription _currentWeaponSubscription;
  engine::Connection _killedConnection;
};

}  // namespace Game::Tutorials
