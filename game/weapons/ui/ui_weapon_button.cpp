/*
 * Ties a UI button to one weapon and keeps its lock in step with shared values. SetWeapon fills in
 * the pictures, and a click writes the weapon to currentWeapon. Changes of currentWeapon and
 * isSwitchingWeapon lead back to Refresh, which works the lock out afresh from the present values.
 */
#include "game/weapons/ui/ui_weapon_button.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/ui/ui_hint_pulse.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_events.h"

namespace Game::UI {

// The subscriptions last until OnDestroy rather than OnDisable. The button is looked up first
// because Refresh, their handler's only step, acts on it.
void UIWeaponButton::Awake() {
  _button = GetNode()->GetComponent<engine::Button>();
  if (currentWeapon)
    _currentWeaponSubscription = currentWeapon->SubscribeOnValueChange<&UIWeaponButton::OnCurrentWeaponChanged>(this);
  if (isSwitchingWeapon)
    _switchingSubscription = isSwitchingWeapon->SubscribeOnValueChange<&UIWeaponButton::OnSwitchingChanged>(this);
}

void UIWeaponButton::OnDestroy() {
  _currentWeaponSubscription.Reset();
  _switchingSubscription.Reset();
}

void UIWeaponButton::SetForceDisable(bool disable) {
  _forceDisable = disable;
  Refresh();
}

Weapon* UIWeaponButton::GetWeapon() const { return _weapon.Get(); }
engine::Button* UIWeaponButton::GetButton() const { return _button.Get(); }

bool UIWeaponButton::IsShowingHint() const {
  const engine::Node* h = hint.Get();
  return h && h->ActiveSelf();
}

// A null weapon, or one without a type, clears both sprites but leaves the icon at its last size.
void UIWeaponButton::SetWeapon(Weapon* weapon) {
  _weapon = weapon;
  WeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
  if (engine::Image* i = icon.Get()) {
    i->SetSprite(type ? type->Icon() : nullptr);
    if (type)
      if (auto* rt = i->GetNode()->GetComponent<engine::RectTransform>()) rt->SetSizeDelta(type->IconSize());
  }
  if (engine::Image* b = background.Get()) b->SetSprite(type ? type->Background() : nullptr);
  Refresh();
}

bool UIWeaponButton::IsWeaponType(const DamageType* weaponType) const {
  const Weapon* w = _weapon.Get();
  return w && weaponType && w->GetWeaponType() == weaponType;
}

// With no weapon on the button and none current, the two nulls compare equal and the button is
// locked. An unset currentWeapon or isSwitchingWeapon adds no lock.
bool UIWeaponButton::IsInteractable() const {
  const bool switching = isSwitchingWeapon && isSwitchingWeapon->Value();
  const bool current = currentWeapon && currentWeapon->WeaponValue() == _weapon.Get();
  return !_forceDisable && !switching && !current;
}

void UIWeaponButton::Refresh() {
  if (engine::Button* b = _button.Get()) b->SetInteractable(IsInteractable());
}

void UIWeaponButton::ShowHint(bool show) {
  engine::Node* h = hint.Get();
  // A hint already in the wanted state is left alone, so repeated requests do not restart its
  // pulse.
  if (!h || h->ActiveSelf() == show) return;
  // Must come before Restart, which plays only while its node is active in the hierarchy.
  h->SetActive(show);
  if (UIHintPulse* a = hintAnimation.Get()) {
    a->Rewind();
    if (show) a->Restart();
  }
}

void UIWeaponButton::OnClick() {
  // A click that slips through a lock (a pressed state from before it) changes nothing.
  if (!IsInteractable() || !currentWeapon || !_weapon) return;
  // The change notification then refreshes the buttons, which locks this one and lifts that lock
  // from the previous weapon's.
  currentWeapon->SetWeapon(_weapon.Get());
}

void UIWeaponButton::Reflect(engine::reflect::TypeBuilder<UIWeaponButton>& t) {
  t.Base<engine::Component>()
      .Field<&UIWeaponButton::icon>("icon")
      .Field<&UIWeaponButton::background>("background")
      .Field<&UIWeaponButton::hint>("hint")
      .Field<&UIWeaponButton::hintAnimation>("hintAnimation")
      .Field<&UIWeaponButton::currentWeapon>("currentWeapon")
      .ReadsAndWrites()
      .Field<&UIWeaponButton::isSwitchingWeapon>("isSwitchingWeapon")
      .Reads()
      .Method<&UIWeaponButton::OnClick>("OnClick")
      .Method<&UIWeaponButton::SetForceDisable>("SetForceDisable")
      .Method<&UIWeaponButton::Refresh>("Refresh");
}

}  // namespace Game::UI
