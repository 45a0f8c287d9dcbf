/*
 * Runs the barrel lesson. The listed enemies are invincible from level load until InitTutorial,
 * which stops them, makes them vulnerable, gives weapon control back and locks the weapon buttons.
 * The overlay then marks the barrel. Win and loss both clear the overlay and unlock the buttons,
 * but a win alone is stored.
 */
#include "game/tutorials/level3_tutorial.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/bounds.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "game/enemies/enemy.h"
#include "game/kit/analytics.h"
#include "game/tutorials/ui_tutorial.h"

namespace Game::Tutorials {

void Level3Tutorial::OnLevelLoaded() {
  if (IsTutorialFinished()) return;
  for (auto& h : enemies)
    if (Enemy* e = h.Get()) e->SetIsInvincible(true);
  SetCanControlWeapons(false);
}

void Level3Tutorial::InitTutorial() {
  LevelTutorial::InitTutorial();
  // Control is on while the buttons are locked, so the player shoots with the weapon already in
  // hand.
  SetCanControlWeapons(true);
  _weaponButtons.Find(GetEngine(), "Level3Tutorial");
  _weaponButtons.LockAll(true);
  for (auto& h : enemies)
    if (Enemy* e = h.Get()) {
      e->StopBehaviour();
      e->SetIsInvincible(false);  // the barrel's blast must be able to kill it
    }
  if (UITutorial* overlay = Overlay()) {
    if (engine::Node* b = barrel.Get()) {
      // Stays 0 for a barrel without a mesh, which puts the circle at the node's position. A mesh
      // 1.2 high has extents.y of 0.6, so its circle sits 0.6 along the up direction.
      float halfHeight = 0;
      if (auto* mesh = b->GetComponentInChildren<engine::MeshRenderer>()) halfHeight = mesh->GetBounds().extents.y;
      overlay->Highlight(b, b->Up() * halfHeight);
      overlay->SetMessageAboveHighlight();
    } else {
      engine::log::Error("Level3Tutorial on '{}': no barrel set; the message shows at the top without a highlight",
                         GetNode()->Name());
      overlay->HideHighlight();
      overlay->SetMessageOnTop();
    }
    overlay->ShowMessage("Touch to destroy");
  }
  Analytics().TutorialStepStarted(Key());
}

void Level3Tutorial::OnWinEnter() {
  if (IsTutorialFinished()) return;
  HideOverlay();
  SetIsTutorialFinished(true);
  Analytics().TutorialStepCompleted();
  _weaponButtons.LockAll(false);
}

void Level3Tutorial::OnLoseEnter() {
  if (IsTutorialFinished()) return;
  HideOverlay();
  Analytics().TutorialStepFailed();
  // The locks are lifted on a loss too, so they do not outlast the lesson.
  _weaponButtons.LockAll(false);
}

void Level3Tutorial::Reflect(engine::reflect::TypeBuilder<Level3Tutorial>& t) {
  t.Base<LevelTutorial>().Field<&Level3Tutorial::enemies>("enemies").Field<&Level3Tutorial::barrel>("barrel");
}

}  // namespace Game::Tutorials
