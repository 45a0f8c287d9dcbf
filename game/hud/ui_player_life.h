#pragma once
// The player's life on screen: a heart for each point left, and a hit on the player shown
// as it is felt: the screen flashes red and the view shakes.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/player/camera_shake_data.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game {
class Damageable;
}

namespace Game::UI {

class UIPlayerLife : public engine::Component {
 public:
  engine::Handle<Damageable> player;    // the player's own damageable
  engine::Handle<engine::Text> hearts;  // one heart a point of life
  engine::Handle<engine::Image> flash;  // a full-screen tint, see-through at rest
  engine::Color flashColor{0.85f, 0.05f, 0.05f, 0.45f};
  float flashSeconds = 0.4f;                                // real seconds the flash takes to fade
  CameraShakeDataScriptableEvent* onCameraShake = nullptr;  // raised with hurtShake on each hit
  CameraShakeData hurtShake{0.25f, 2.5f, 1.5f};

  // A hit on the player (its damageable's onDamaged): flash, shake, hearts.
  void OnPlayerHurt();

  void OnEnable() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<UIPlayerLife>& t);

 private:
  void ShowHearts();
  float _flashLeft = 0;
  int _shownLife = -1;
};

void RegisterPlayerLifeTypes(engine::reflect::Registry& r);

}  // namespace Game::UI
