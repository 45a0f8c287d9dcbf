#pragma once
// What the weapon manager asks of every weapon control: whether it may act.

namespace Game {

class IWeaponControls {
 public:
  virtual ~IWeaponControls() = default;
  virtual bool CanBeControlled() const = 0;
  virtual void SetCanBeControlled(bool canBeControlled) = 0;
};

}  // namespace Game
