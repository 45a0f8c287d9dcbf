#pragma once
// The base of every weapon's controls: a component the weapon manager can lock.
#include "engine/scene/component.h"
#include "game/weapons/controls/weapon_controls.h"

namespace Game {

class WeaponControlsBase : public engine::Component, public IWeaponControls {
 public:
  bool CanBeControlled() const override { return _canBeControlled; }
  // Stores the value and tells the controls every time, changed or not: a switch that ends
  // while the level forbids control must still hear "false" again.
  void SetCanBeControlled(bool canBeControlled) override {
    _canBeControlled = canBeControlled;
    OnCanBeControlledChanged(canBeControlled);
  }

 protected:
  virtual void OnCanBeControlledChanged(bool /*canBeControlled*/) {}

 private:
  bool _canBeControlled = true;
};

}  // namespace Game
