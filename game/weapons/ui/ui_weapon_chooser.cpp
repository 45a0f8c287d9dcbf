/*
 * Builds a row of weapon buttons from the weapon manager's list and hints at a better weapon.
 * Resisted hits on enemies are counted, and once there are enough, buttons whose weapon type
 * matches the enemy's weakness show their hint. A hit with the right weapon or a kill takes a hint
 * away and restarts the count. Refresh fills _buttons, and the hint methods work through that
 * list.
 */
#include "game/weapons/ui/ui_weapon_chooser.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/ui/ui_hint_pulse.h"
#include "game/weapons/ui/ui_sniper_cross_hair.h"
#include "game/weapons/ui/ui_weapon_button.h"
#include "game/weapons/ui/ui_weapon_reticle.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"

namespace Game::UI {

// The name comes from the weapon's type, so two weapons of one type get the same name.
std::string WeaponButtonName(const Weapon& weapon) {
  const WeaponType* t = weapon.GetWeaponType();
  return "WeaponButton_" + (t ? t->Name() : std::string("None"));
}

// Handles whose button is gone are skipped, so an index in the result need not match one in
// _buttons.
std::vector<UIWeaponButton*> UIWeaponChooser::Buttons() const {
  std::vector<UIWeaponButton*> out;
  for (const auto& b : _buttons)
    if (UIWeaponButton* button = b.Get()) out.push_back(button);
  return out;
}

UIWeaponButton* UIWeaponChooser::ButtonFor(std::string_view weaponTypeName) const {
  for (UIWeaponButton* b : Buttons())
    if (const Weapon* w = b->GetWeapon(); w && w->GetWeaponType() && w->GetWeaponType()->Name() == weaponTypeName)
      return b;
  return nullptr;
}

// The old row goes before anything is checked, so a missing manager, or a single weapon with
// hideButtonsIfLessThanTwo set, leaves the row empty.
void UIWeaponChooser::Refresh() {
  if (engine::Node* root = buttonsRoot.Get()) {
    // Destruction waits for the frame's end: the old buttons go dark now, so nothing
    // finds them by name in the meantime.
    for (const auto& child : root->Children())
      if (!child->IsDestroyPending()) {
        child->SetActive(false);
        GetEngine().Destroy(child.get());
      }
  }
  _buttons.clear();
  WeaponManager* manager = WeaponManager::Instance();
  if (!manager) return;
  std::vector<Weapon*> weapons = manager->Weapons();
  if (hideButtonsIfLessThanTwo && weapons.size() < 2) return;
  if (!buttonTemplate || !buttonsRoot) {
    engine::log::Error("UIWeaponChooser on '{}': {} is not set; no weapon buttons", GetNode()->Name(),
                       buttonTemplate ? "buttonsRoot" : "buttonTemplate");
    return;
  }
  // Centres the row around 0: 3 weapons at spacing 100 start at -100 and land on -100, 0 and 100.
  // With no weapons the value goes unused.
  const float first = -0.5f * buttonSpacing * static_cast<float>(weapons.size() - 1);
  for (Weapon* w : weapons) {
    engine::InstantiateDef def;
    def.parent = buttonsRoot.Get();
    engine::Node* n = engine::Instantiate(*buttonTemplate, def);
    UIWeaponButton* button = n ? n->GetComponentInChildren<UIWeaponButton>(true) : nullptr;
    if (!button) {
      engine::log::Error("UIWeaponChooser on '{}': the button template has no UIWeaponButton", GetNode()->Name());
      // The instance already sits under the root, so it has to be removed. The loop stops because
      // the same template serves each weapon.
      if (n) GetEngine().Destroy(n);
      return;
    }
    n->SetName(WeaponButtonName(*w));
    const engine::Vec2 at(first + buttonSpacing * static_cast<float>(_buttons.size()), 0.f);
    if (auto* rt = n->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(at);
    else n->SetLocalPosition(engine::Vec3(at, 0.f));
    button->SetWeapon(w);
    _buttons.emplace_back(button);
  }
}

void UIWeaponChooser::ResetRecommendation() {
  _enemyResist = nullptr;
  _hitsWithResist = 0;
}

void UIWeaponChooser::HideFirstHint() {
  for (UIWeaponButton* b : Buttons())
    if (b->IsShowingHint()) {
      b->ShowHint(false);
      return;
    }
}

void UIWeaponChooser::OnResistDamage(Damageable* d) {
  if (!d || !d->GetNode()->CompareTag("Enemy")) return;
  // With a limit of 3, the first two hits only count; the third and each later one go on to set
  // the hints, until a reset. The hints thus follow the weakness of the enemy hit last.
  if (++_hitsWithResist < hitsCountWithResistToShowHint) return;
  Enemy* enemy = d->GetNode()->GetComponentInParent<Enemy>(true);
  _enemyResist = enemy;
  const DamageType* weakness = enemy ? enemy->Weakness() : nullptr;
  // This hides as well as shows: buttons of other types lose their hint, and with a null weakness
  // no button matches, so none keeps one.
  for (UIWeaponButton* b : Buttons()) b->ShowHint(b->IsWeaponType(weakness));
}

void UIWeaponChooser::OnDamageInflicted(Damageable* d) {
  if (!d) return;
  if (d->GetNode()->CompareTag("Enemy")) {
    Enemy* enemy = d->GetNode()->GetComponentInParent<Enemy>(true);
    const DamageType* weakness = enemy ? enemy->Weakness() : nullptr;
    // An enemy with no weakness, or one hit with the wrong weapon, leaves both the count and the
    // hint as they are.
    if (!weakness) return;
    Weapon* current = currentWeapon ? currentWeapon->WeaponValue() : nullptr;
    if (!current || current->GetWeaponType() != weakness) return;
  }
  ResetRecommendation();
  for (UIWeaponButton* b : Buttons()) b->ShowHint(false);
}

void UIWeaponChooser::OnEnemyKilled(Enemy*) {
  HideFirstHint();
  ResetRecommendation();
}

// Only the first showing hint is looked at, and the count is kept, so another resisted hit can
// bring the hint straight back.
void UIWeaponChooser::OnCurrentWeaponChanged(Weapon* weapon) {
  for (UIWeaponButton* b : Buttons())
    if (b->IsShowingHint()) {
      if (weapon && b->IsWeaponType(weapon->GetWeaponType())) b->ShowHint(false);
      return;
    }
}

void UIWeaponChooser::CurrentWeaponChanged(const engine::Handle<Weapon>& weapon) {
  OnCurrentWeaponChanged(weapon.Get());
}

// The row is rebuilt on each enable, which picks up weapons that changed while the chooser was
// disabled.
void UIWeaponChooser::OnEnable() {
  Refresh();
  if (currentWeapon)
    _currentWeaponSubscription = currentWeapon->SubscribeOnValueChange<&UIWeaponChooser::CurrentWeaponChanged>(this);
  // The listener captures a handle instead of the raw pointer, so a call after the chooser is
  // destroyed does nothing.
  engine::Handle<UIWeaponChooser> self(this);
  _killedListener = Enemy::Killed(GetEngine()).Connect([self](Enemy* const& e) {
    if (UIWeaponChooser* c = self.Get()) c->OnEnemyKilled(e);
  });
}

// While disabled, the chooser hears of no weapon changes or kills; OnEnable connects both again.
void UIWeaponChooser::OnDisable() {
  _currentWeaponSubscription.Reset();
  _killedListener.Reset();
}

void UIWeaponChooser::Reflect(engine::reflect::TypeBuilder<UIWeaponChooser>& t) {
  t.Base<engine::Component>()
      .Field<&UIWeaponChooser::currentWeapon>("currentWeapon")
      .Reads()
      .Field<&UIWeaponChooser::buttonTemplate>("buttonTemplate")
      .Field<&UIWeaponChooser::buttonsRoot>("buttonsRoot")
      .Field<&UIWeaponChooser::hideButtonsIfLessThanTwo>("hideButtonsIfLessThanTwo")
      .Field<&UIWeaponChooser::hitsCountWithResistToShowHint>("hitsCountWithResistToShowHint")
      .Range(1, 1000)
      .Field<&UIWeaponChooser::buttonSpacing>("buttonSpacing")
      .Range(0, 2000)
      .Method<&UIWeaponChooser::Refresh>("Refresh")
      .Method<&UIWeaponChooser::OnDamageInflicted>("OnDamageInflicted")
      .Method<&UIWeaponChooser::OnResistDamage>("OnResistDamage");
}

void RegisterWeaponUiTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<UIHintPulse>(r, "UIHintPulse");
  Add<UIWeaponButton>(r, "UIWeaponButton");
  Add<UIWeaponChooser>(r, "UIWeaponChooser");
  Add<UIWeaponReticle>(r, "UIWeaponReticle");
  Add<UISniperCrossHair>(r, "UISniperCrossHair");
}

}  // namespace Game::UI
