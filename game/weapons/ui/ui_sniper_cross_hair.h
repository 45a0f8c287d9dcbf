#pragma once
// The sniper's cross-hair: shown while sniping with the sniper rifle. A reversal during
// a half-played show or hide carries on from the mirrored point instead of jumping.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace Game {
class WeaponScriptableData;
}

namespace Game::UI {

class UISniperCrossHair : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;  // states "Show", "Hide", "CrossHair_Hidden"
  WeaponScriptableData* currentWeapon = nullptr;

  void OnSniping(bool sniping);
  static void Reflect(engine::reflect::TypeBuilder<UISniperCrossHair>& t);
};

}  // namespace Game::UI
