/*
 * Runs the first lesson around a single enemy. Loading the level makes the enemy invincible and
 * takes weapon control away; InitTutorial reverses both and shows the overlay. Until the level is
 * won or lost, Update keeps the enemy from acting. A win stores the lesson as finished, which
 * turns the other handlers into no-ops.
 */
#include "game/tutorials/level1_tutorial.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/enemies/enemy.h"
#include "game/kit/analytics.h"
#include "game/tutorials/ui_tutorial.h"

namespace Game::Tutorials {

void Level1Tutorial::OnLevelLoaded() {
  if (IsTutorialFinished()) return;
  if (Enemy* e = enemy.Get()) e->SetIsInvincible(true);
  SetCanControlWeapons(false);
}

void Level1Tutorial::InitTutorial() {
  LevelTutorial::InitTutorial();
  SetCanControlWeapons(true);
  Enemy* e = enemy.Get();
  if (e) {
    e->StopBehaviour();
    e->SetIsInvincible(false);
  }
  if (UITutorial* overlay = Overlay()) {
    overlay->SetMessageAboveHighlight();
    overlay->ShowMessage("Touch to kill");
    if (e) {
      overlay->Highlight(e->GetNode(), e->GetNode()->Up());
    } else {
      engine::log::Error("Level1Tutorial on '{}': no enemy set; the message shows at the top without a highlight",
                         GetNode()->Name());
      // Replaces the placement chosen above, since there is no highlight for the message to sit
      // over.
      overlay->SetMessageOnTop();
    }
  }
  Analytics().TutorialStepStarted(Key());
}

void Level1Tutorial::Update() {
  // The lesson's enemy does not attack: a first player may take their time over the touch.
  if (!HasStarted() || IsTutorialFinished()) return;
  if (Enemy* e = enemy.Get(); e && !e->IsDead())
    if (EnemyBehaviour* b = e->CurrentBehaviour(); b && b->IsPlaying()) e->StopBehaviour();
}

void Level1Tutorial::OnWinEnter() {
  if (IsTutorialFinished()) return;
  HideOverlay();
  SetIsTutorialFinished(true);
  Analytics().TutorialStepCompleted();
}

// The finished flag is left unset, so the lesson is still due after a loss.
void Level1Tutorial::OnLoseEnter() {
  if (IsTutorialFinished()) return;
  HideOverlay();
  Analytics().TutorialStepFailed();
}

void Level1Tutorial::Reflect(engine::reflect::TypeBuilder<Level1Tutorial>& t) {
  t.Base<LevelTutorial>().Field<&Level1Tutorial::enemy>("enemy");
}

}  // namespace Game::Tutorials
