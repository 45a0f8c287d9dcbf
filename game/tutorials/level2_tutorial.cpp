/*
 * Runs a four-step lesson: select the rifle, kill its enemy, select the knife, kill its enemy. Two
 * subscriptions made in OnGameEnter drive it: a weapon change ends a select step and a kill ends a
 * kill step, with _currentStep deciding what an event means. A select step also starts a delayed
 * routine that unlocks and points at a button, and the next step stops it. Winning or losing drops
 * the subscriptions and frees the buttons.
 */
#include "game/tutorials/level2_tutorial.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/routines/coro.h"
#include "engine/scene/node.h"
#include "game/enemies/enemy.h"
#include "game/hud/ui_damageable_weakness.h"
#include "game/kit/analytics.h"
#include "game/tutorials/ui_tutorial.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_events.h"

namespace Game::Tutorials {

namespace {
// An unset handle, or one whose enemy is gone, is passed over.
void SetInvincible(const engine::Handle<Enemy>& e, bool invincible) {
  if (Enemy* enemy = e.Get()) enemy->SetIsInvincible(invincible);
}
}  // namespace

void Level2Tutorial::Update() {
  if (!HasStarted() || IsTutorialFinished()) return;
  // Invincibility marks the enemies still on hold. In KillRifleEnemy the rifle enemy is vulnerable
  // and may act, while the knife enemy is still stopped.
  for (const auto& h : {rifleEnemy, knifeEnemy})
    if (Enemy* e = h.Get(); e && !e->IsDead() && e->IsInvincible())
      if (EnemyBehaviour* b = e->CurrentBehaviour(); b && b->IsPlaying()) e->StopBehaviour();
}

void Level2Tutorial::OnLevelLoaded() {
  if (IsTutorialFinished()) return;
  SetInvincible(knifeEnemy, true);
  SetInvincible(rifleEnemy, true);
  SetCanControlWeapons(false);
}

void Level2Tutorial::OnGameEnter() {
  if (IsTutorialFinished()) return;
  engine::Handle<Level2Tutorial> self(this);
  // The callback holds a handle instead of a bare this, so a kill reported after the tutorial is
  // destroyed does nothing.
  _killedConnection = Enemy::Killed(GetEngine()).Connect([self](Enemy* const& e) {
    if (Level2Tutorial* t = self.Get()) t->OnEnemyKilled(e);
  });
  if (currentWeapon)
    _currentWeaponSubscription = currentWeapon->SubscribeOnValueChange<&Level2Tutorial::WeaponChanged>(this);
  else
    engine::log::Error("Level2Tutorial on '{}': no currentWeapon set; the select steps cannot move on",
                       GetNode()->Name());
  SetCanControlWeapons(false);
  // The base starts the delayed InitTutorial, so the subscriptions are in place before the first
  // step.
  LevelTutorial::OnGameEnter();
}

void Level2Tutorial::InitTutorial() {
  LevelTutorial::InitTutorial();
  for (const auto& h : {rifleEnemy, knifeEnemy})
    if (Enemy* e = h.Get()) {
      e->StopBehaviour();
      // Both stay invincible until KillStep frees them one at a time, so neither can die out of
      // turn.
      e->SetIsInvincible(true);
    }
  _weaponButtons.Find(GetEngine(), "Level2Tutorial");
  // Locked before the first step begins, because that step later unlocks one button of its own.
  _weaponButtons.LockAll(true);
  Analytics().TutorialStepStarted(Key());
  SelectRifleStep();
}

// Null means either no enemy or no badge; SelectStep tells the two apart to choose its fallback.
engine::Node* Level2Tutorial::GetEnemyWeaknessIndicator(Enemy* enemy) const {
  if (!enemy) return nullptr;
  auto* badge = enemy->GetNode()->GetComponentInChildren<UI::UIDamageableWeakness>(false);
  return badge ? badge->GetNode() : nullptr;
}

// The overlay is optional here: without one the routine is still started, since it also unlocks
// the button the player needs.
void Level2Tutorial::SelectStep(Enemy* enemy, const char* weakText, const char* selectText) {
  UITutorial* overlay = Overlay();
  if (overlay) {
    if (engine::Node* indicator = GetEnemyWeaknessIndicator(enemy)) {
      // No offset, as the badge itself is the target.
      overlay->Highlight(indicator, {0, 0, 0});
    } else if (enemy) {
      // No badge to point at: the circle stands over the enemy's head, where the badge would be.
      overlay->Highlight(enemy->GetNode(), enemy->GetNode()->Up() * 2.2f);
    } else {
      overlay->HideHighlight();
    }
    overlay->SetMessageOnTop();
    overlay->ShowMessage(weakText);
  }
  if (!enemy)
    engine::log::Error("Level2Tutorial on '{}': the enemy of step {} is not set", GetNode()->Name(),
                       static_cast<int>(_currentStep));
  // Drops a routine still pending, so two of them cannot compete for the overlay.
  StopRoutine(_buttonRoutine);
  _buttonRoutine = StartRoutine(PointAtButtonLater(enemy, selectText));
}

// selectText is kept as a bare pointer across the wait, so it must outlive it; the step methods
// pass string literals.
engine::Routine Level2Tutorial::PointAtButtonLater(Enemy* enemy, const char* selectText) {
  // Taken before the wait, as the enemy may be destroyed during the two seconds.
  engine::Handle<Enemy> target(enemy);
  co_await engine::WaitForSecondsRealtime{2.f};
  const DamageType* weakness = target ? target->Weakness() : nullptr;
  engine::Node* button = _weaponButtons.FirstOfType(weakness);
  UITutorial* overlay = Overlay();
  // With no button to unlock or circle, the message alone is left to tell the player what to pick.
  if (!button) {
    engine::log::Error("Level2Tutorial: no weapon button for '{}' under 'Main/{}'; the message asks for it at the top",
                       weakness ? weakness->Name() : std::string("(no weakness)"), TutorialWeaponButtons::kButtonsPath);
    if (overlay) {
      overlay->HideHighlight();
      overlay->SetMessageOnTop();
      overlay->ShowMessage(selectText);
    }
    co_return;
  }
  TutorialWeaponButtons::SetLocked(button, false);
  if (overlay) {
    overlay->HighlightUI(TutorialWeaponButtons::Rect(button));
    overlay->SetMessageAboveHighlight();
    overlay->ShowMessage(selectText);
  }
}

void Level2Tutorial::KillStep(Enemy* enemy) {
  // The weapon may change within the two seconds of the select step. Left running, the routine
  // would then move the highlight from the enemy back to a button.
  StopRoutine(_buttonRoutine);
  if (enemy) enemy->SetIsInvincible(false);
  SetCanControlWeapons(true);
  if (UITutorial* overlay = Overlay()) {
    if (enemy) overlay->Highlight(enemy->GetNode(), enemy->GetNode()->Up());
    else overlay->HideHighlight();
    overlay->SetMessageAboveHighlight();
    overlay->ShowMessage("Touch\nto kill");
  }
}

void Level2Tutorial::SelectRifleStep() {
  // Set before SelectStep, whose error message prints the step: a missing rifle enemy is logged as
  // step 0.
  _currentStep = TutorialStep::SelectRifle;
  engine::log::Info("[tutorial] {} step SelectRifle", Key());
  SelectStep(rifleEnemy.Get(), "This enemy is weak to the rifle", "Select the\nrifle");
}
void Level2Tutorial::KillRifleEnemyStep() {
  _currentStep = TutorialStep::KillRifleEnemy;
  engine::log::Info("[tutorial] {} step KillRifleEnemy", Key());
  KillStep(rifleEnemy.Get());
}
void Level2Tutorial::SelectKnifeStep() {
  _currentStep = TutorialStep::SelectKnife;
  engine::log::Info("[tutorial] {} step SelectKnife", Key());
  SelectStep(knifeEnemy.Get(), "This enemy is weak to the knife", "Select the\nknife");
}
void Level2Tutorial::KillKnifeEnemyStep() {
  _currentStep = TutorialStep::KillKnifeEnemy;
  engine::log::Info("[tutorial] {} step KillKnifeEnemy", Key());
  KillStep(knifeEnemy.Get());
}

// The change itself is the signal, and the weapon is not looked at. During a kill step, such as
// KillRifleEnemy, it moves nothing.
void Level2Tutorial::OnCurrentWeaponChanged(Weapon*) {
  if (IsTutorialFinished()) return;
  if (_currentStep == TutorialStep::SelectRifle) KillRifleEnemyStep();
  else if (_currentStep == TutorialStep::SelectKnife) KillKnifeEnemyStep();
}

// Adapts the handle delivered by the subscription to the pointer the public method takes.
void Level2Tutorial::WeaponChanged(const engine::Handle<Weapon>& weapon) { OnCurrentWeaponChanged(weapon.Get()); }

// The rifle step moves on at whichever kill is reported, while the knife step waits for the knife
// enemy itself.
void Level2Tutorial::OnEnemyKilled(Enemy* e) {
  if (IsTutorialFinished()) return;
  if (_currentStep == TutorialStep::KillRifleEnemy) {
    SelectKnifeStep();
  } else if (_currentStep == TutorialStep::KillKnifeEnemy && e && e == knifeEnemy.Get()) {
    // The lesson is over while the level goes on: every weapon is free again for the battles
    // after it (a brute weak to the sniper follows), and the overlay clears.
    HideOverlay();
    // The lesson is not stored as finished here. OnWinEnter does that, so losing a later battle of
    // this level leaves the lesson due again.
    _weaponButtons.LockAll(false);
  }
}

void Level2Tutorial::Unsubscribe() {
  _currentWeaponSubscription.Reset();
  _killedConnection.Reset();
}

// Shared by win and loss. The routine is stopped before the overlay is hidden, or it could show
// its message again afterwards.
void Level2Tutorial::End() {
  StopRoutine(_buttonRoutine);
  HideOverlay();
  Unsubscribe();
}

void Level2Tutorial::OnWinEnter() {
  if (IsTutorialFinished()) return;
  End();
  // Once this is stored, the check at the top of the other handlers makes them return early.
  SetIsTutorialFinished(true);
  Analytics().TutorialStepCompleted();
  _weaponButtons.LockAll(false);
  SetCanControlWeapons(true);
}

// Gives buttons and weapon control back as a win does, but leaves the finished flag unset.
void Level2Tutorial::OnLoseEnter() {
  if (IsTutorialFinished()) return;
  End();
  Analytics().TutorialStepFailed();
  _weaponButtons.LockAll(false);
  SetCanControlWeapons(true);
}

void Level2Tutorial::Reflect(engine::reflect::TypeBuilder<Level2Tutorial>& t) {
  t.Base<LevelTutorial>()
      .Field<&Level2Tutorial::currentWeapon>("currentWeapon")
      .Reads()
      .Field<&Level2Tutorial::knifeEnemy>("knifeEnemy")
      .Field<&Level2Tutorial::rifleEnemy>("rifleEnemy");
}

}  // namespace Game::Tutorials
