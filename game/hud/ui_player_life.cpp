/*
 * Keeps a row of hearts in step with the player's life and fades a screen tint after a hit.
 * OnPlayerHurt only arms the timer and raises the shake; Update then draws the flash and polls the
 * life.
 */
#include "game/hud/ui_player_life.h"

#include <algorithm>
#include <string>

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/damage/damageable.h"

namespace Game::UI {
namespace {
constexpr const char* kHeart = "\xE2\x99\xA5";  // U+2665
}

void UIPlayerLife::OnPlayerHurt() {
  _flashLeft = flashSeconds;
  if (onCameraShake) onCameraShake->Invoke(hurtShake);
  ShowHearts();
}

void UIPlayerLife::OnEnable() {
  _flashLeft = 0;
  // Life is clamped to zero or more, so -1 matches no real value and forces the hearts to be
  // written again.
  _shownLife = -1;
  if (engine::Image* f = flash.Get()) f->SetColor(engine::Color{flashColor.r, flashColor.g, flashColor.b, 0});
  ShowHearts();
}

void UIPlayerLife::Update() {
  // Real time: a hit still fades while an advert or a slow motion holds game time.
  if (_flashLeft > 0) {
    _flashLeft = std::max(0.f, _flashLeft - GetEngine().GetTime().unscaledDeltaTime);
    if (engine::Image* f = flash.Get()) {
      // Squaring the share makes the tint drop quickly and then trail off. With 0.2 of 0.4 seconds
      // left the share is 0.5, so an alpha of 0.45 becomes 0.1125.
      const float share = flashSeconds > 0 ? _flashLeft / flashSeconds : 0;
      f->SetColor(engine::Color{flashColor.r, flashColor.g, flashColor.b, flashColor.a * share * share});
    }
  }
  ShowHearts();  // a retry gives life back without a hit
}

void UIPlayerLife::ShowHearts() {
  const Damageable* d = player.Get();
  const int life = d ? std::max(0, d->Life()) : 0;
  // Called every frame, so the string is rebuilt only when the life has changed.
  if (life == _shownLife) return;
  _shownLife = life;
  if (engine::Text* t = hearts.Get()) {
    std::string s;
    // At most 20 hearts are drawn, however high the life is.
    for (int i = 0; i < std::min(life, 20); ++i) s += kHeart;
    t->SetText(s);
  }
}

void UIPlayerLife::Reflect(engine::reflect::TypeBuilder<UIPlayerLife>& t) {
  t.Base<engine::Component>()
      .Field<&UIPlayerLife::player>("player")
      .Field<&UIPlayerLife::hearts>("hearts")
      .Field<&UIPlayerLife::flash>("flash")
      .Field<&UIPlayerLife::flashColor>("flashColor")
      .Field<&UIPlayerLife::flashSeconds>("flashSeconds")
      .Range(0, 5)
      .Field<&UIPlayerLife::onCameraShake>("onCameraShake")
      .Writes()
      .Field<&UIPlayerLife::hurtShake>("hurtShake")
      .Method<&UIPlayerLife::OnPlayerHurt>("OnPlayerHurt");
}

void RegisterPlayerLifeTypes(engine::reflect::Registry& r) { engine::reflect::Add<UIPlayerLife>(r, "UIPlayerLife"); }

}  // namespace Game::UI
