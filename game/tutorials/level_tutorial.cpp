/*
 * Holds what the level lessons share: the finished flag in the save data, the delayed start, the
 * weapon control switch and access to the overlay. Entering the game starts a short routine, which
 * calls the virtual InitTutorial and so reaches the level's own lesson. A lesson already finished
 * removes its component on Awake.
 */
#include "game/tutorials/level_tutorial.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/routines/coro.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/save/save_data.h"
#include "game/kit/analytics.h"
#include "game/tutorials/ui_tutorial.h"

namespace Game::Tutorials {

// A key that was not saved reads as 0, so a new player's lesson counts as unfinished.
bool LevelTutorial::IsTutorialFinished() const { return Data::SaveData::GetInt(Key(), 0) == 1; }
void LevelTutorial::SetIsTutorialFinished(bool finished) { Data::SaveData::SetInt(Key(), finished ? 1 : 0); }

void LevelTutorial::Awake() {
  GameListener::Awake();
  // A won tutorial's level plays without it.
  if (IsTutorialFinished()) GetEngine().Destroy(this);
}

namespace {
engine::Routine StartLater(engine::Handle<LevelTutorial> tutorial) {
  co_await engine::WaitForSeconds{0.1f};
  // Checked again after the wait, since the tutorial may have been destroyed or finished in the
  // meantime.
  if (LevelTutorial* t = tutorial.Get(); t && !t->IsTutorialFinished()) t->InitTutorial();
}
}  // namespace

void LevelTutorial::OnGameEnter() {
  if (IsTutorialFinished()) return;
  StartRoutine(StartLater(engine::Handle<LevelTutorial>(this)));
}

// Overrides call this first; it marks the lesson as begun.
void LevelTutorial::InitTutorial() { _started = true; }

void LevelTutorial::SetCanControlWeapons(bool can) {
  if (canControlWeapons) canControlWeapons->SetValue(can);
}

// Can return null, so callers check the result. The error is logged on the first miss and not
// repeated.
UITutorial* LevelTutorial::Overlay() {
  UITutorial* overlay = UITutorial::Instance();
  if (!overlay && !_warnedNoOverlay) {
    _warnedNoOverlay = true;
    engine::log::Error("{} on '{}': no tutorial overlay (UITutorial) in the loaded scenes; the tutorial runs unseen",
                       Key(), GetNode()->Name());
  }
  return overlay;
}

void LevelTutorial::HideOverlay() {
  // Asks for the instance directly instead of through Overlay(), so hiding logs no error when
  // there is no overlay.
  if (UITutorial* overlay = UITutorial::Instance()) {
    overlay->HideMessage();
    overlay->HideHighlight();
  }
}

Kit::DefaultAnalytics& LevelTutorial::Analytics() const { return Kit::DefaultAnalytics::Of(GetEngine()); }

void LevelTutorial::Reflect(engine::reflect::TypeBuilder<LevelTutorial>& t) {
  t.Base<GameListener>()
      .Field<&LevelTutorial::canControlWeapons>("canControlWeapons")
      .Writes()
      .Method<&LevelTutorial::InitTutorial>("InitTutorial");
}

}  // namespace Game::Tutorials
