/*
 * Tweens a bar's fill to the share of enemies killed each time the subscribed counter changes.
 */
#include "game/hud/ui_level_progress_bar.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Game::UI {

void UILevelProgressBar::Awake() {
  if (enemiesKilled)
    _killedSubscription = enemiesKilled->SubscribeOnValueChange<&UILevelProgressBar::KilledChanged>(this);
}

void UILevelProgressBar::OnDestroy() {
  // Unsubscribing comes before the kill, so no late change can start another tween.
  _killedSubscription.Reset();
  if (_fillTween.IsActive()) _fillTween.Kill(false);
}

void UILevelProgressBar::OnEnemiesKilledChanged(int32_t value) {
  if (_fillTween.IsActive()) _fillTween.Kill(false);
  // Cleared before the early returns, so IsFilling does not report a tween that has been replaced
  // by a fixed fill.
  _fillTween = engine::Tween();
  engine::Image* image = fill.Get();
  if (!image) return;
  const int count = Enemy::Count();
  // A zero count empties the bar at once and avoids dividing by zero below.
  if (count == 0) {
    image->SetFillAmount(0);
    return;
  }
  // The getter starts each tween from the fill now on screen. With 5 killed and a count of 20, a
  // bar at 0.2 moves on to 0.25.
  engine::Handle<engine::Image> handle(image);
  _fillTween = engine::Tweens(GetEngine())
                   .Float([handle] { return handle ? handle->fillAmount : 0.f; },
                          [handle](float v) {
                            if (engine::Image* i = handle.Get()) i->SetFillAmount(v);
                          },
                          static_cast<float>(value) / static_cast<float>(count), 0.5f)
                   .SetTarget(image);
}

void UILevelProgressBar::Reflect(engine::reflect::TypeBuilder<UILevelProgressBar>& t) {
  t.Base<engine::Component>()
      .Field<&UILevelProgressBar::enemiesKilled>("enemiesKilled")
      .Reads()
      .Field<&UILevelProgressBar::fill>("fill")
      .Method<&UILevelProgressBar::OnEnemiesKilledChanged>("OnEnemiesKilledChanged");
}

}  // namespace Game::UI
