#pragma once
// Drives the scene made for recording advert creatives: it initialises the game
// parameters (there is no game manager there), has the weapon manager take up the game's
// weapons, and equips the next one every `interval` seconds, so that the theme switch on
// the current weapon re-themes the view in turn.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class GameParams;
class WeaponScriptableData;

class CreativesShowcase : public engine::Component {
 public:
  GameParams* gameParams = nullptr;
  WeaponScriptableData* currentWeapon = nullptr;
  float interval = 2.5f;

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<CreativesShowcase>& t);

 private:
  float _elapsed = 0;
  size_t _next = 1;
};

}  // namespace Game
