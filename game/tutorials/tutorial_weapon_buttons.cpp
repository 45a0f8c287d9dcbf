/*
 * Finds the weapon chooser's button nodes by scene path and name prefix and keeps handles to them
 * for locking, counting and lookup by damage type. Find has to run first, since the other list
 * methods work on what it stored; after a failed lookup they simply have nothing to act on. A
 * handle may go null once its node is destroyed, so the methods here accept null nodes.
 */
#include "game/tutorials/tutorial_weapon_buttons.h"

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/damage/damage_type.h"
#include "game/weapons/ui/ui_weapon_button.h"

namespace Game::Tutorials {

void TutorialWeaponButtons::Find(engine::Engine& engine, const std::string& who) {
  // Emptied before the lookup, so a failure leaves no buttons from an earlier call.
  _buttons.clear();
  engine::Scene* main = engine.Scenes().FindScene("Main");
  engine::Node* root = main ? main->Find(kButtonsPath) : nullptr;
  if (!root) {
    engine::log::Error("{}: no weapon chooser at 'Main/{}'; its steps go on without locking or pointing at buttons",
                       who, kButtonsPath);
    return;
  }
  for (size_t i = 0; i < root->ChildCount(); ++i) {
    engine::Node* child = root->Child(i);
    // A match at position 0 is required: "WeaponButton_Knife" is kept, "Old_WeaponButton_Knife" is
    // not.
    if (child->Name().rfind(kButtonPrefix, 0) == 0) _buttons.emplace_back(child);
  }
  if (_buttons.empty())
    engine::log::Error("{}: the weapon chooser at 'Main/{}' has no buttons named {}<WeaponType>", who, kButtonsPath,
                       kButtonPrefix);
}

size_t TutorialWeaponButtons::LockedCount() const {
  size_t n = 0;
  for (auto& b : _buttons) n += IsLocked(b.Get());
  return n;
}

void TutorialWeaponButtons::LockAll(bool locked) {
  for (auto& b : _buttons) SetLocked(b.Get(), locked);
}

engine::Node* TutorialWeaponButtons::FirstOfType(const DamageType* type) const {
  if (!type) return nullptr;
  const std::string name = std::string(kButtonPrefix) + type->Name();
  for (auto& b : _buttons) {
    engine::Node* n = b.Get();
    if (!n) continue;
    // A node with the weapon component is judged by that component alone; the name decides only
    // for nodes without it.
    if (auto* button = n->GetComponent<UI::UIWeaponButton>()) {
      if (button->IsWeaponType(type)) return n;
    } else if (n->Name() == name) {
      return n;
    }
  }
  return nullptr;
}

void TutorialWeaponButtons::SetLocked(engine::Node* button, bool locked) {
  if (!button) return;
  // The chooser's buttons hold the lock themselves (their own refresh would undo the engine button's flag).
  if (auto* w = button->GetComponent<UI::UIWeaponButton>()) w->SetForceDisable(locked);
  else if (auto* b = button->GetComponent<engine::Button>()) b->SetInteractable(!locked);
}

bool TutorialWeaponButtons::IsLocked(const engine::Node* button) {
  if (!button) return false;
  if (auto* w = button->GetComponent<UI::UIWeaponButton>()) return w->ForceDisable();
  auto* b = button->GetComponent<engine::Button>();
  // A node with neither kind of button reads as unlocked.
  return b && !b->interactable;
}

engine::RectTransform* TutorialWeaponButtons::Rect(engine::Node* button) {
  return button ? button->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace Game::Tutorials
