#pragma once
// The weapon chooser's buttons as the tutorials reach them: by their documented node
// names in "Main" (Interface/WeaponChooser/Buttons/WeaponButton_<WeaponType>), locked
// and freed one by one. The chooser builds its buttons after each level load, so they
// are looked up when a step needs them, never kept across levels.

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Engine;
class Node;
class RectTransform;
}  // namespace engine

namespace Game {
class DamageType;
}

namespace Game::Tutorials {

class TutorialWeaponButtons {
 public:
  inline static constexpr const char* kButtonsPath = "Interface/WeaponChooser/Buttons";
  inline static constexpr const char* kButtonPrefix = "WeaponButton_";

  // Every button under the chooser, in order; none (and the error named by `who`, once
  // per call) when the chooser or its buttons are missing.
  void Find(engine::Engine& engine, const std::string& who);
  bool Empty() const { return _buttons.empty(); }
  size_t Size() const { return _buttons.size(); }
  engine::Node* At(size_t i) const { return _buttons[i].Get(); }
  // Buttons locked now.
  size_t LockedCount() const;
  void LockAll(bool locked);
  // The first button for a weapon of this type, or none.
  engine::Node* FirstOfType(const DamageType* type) const;
  static void SetLocked(engine::Node* button, bool locked);
  static bool IsLocked(const engine::Node* button);
  static engine::RectTransform* Rect(engine::Node* button);

 private:
  std::vector<engine::Handle<engine::Node>> _buttons;
};

}  // namespace Game::Tutorials
