/*
 * Sorts and filters the player's weapons by a reference list of types, and keeps the visible
 * weapon, the hands and the controls in step with shared values. Writing the current-weapon value
 * is what equips: the subscription made in Awake passes each change on to EquipWeapon. The
 * reference list comes from one function shared by the whole program, which has to be installed
 * before a level loads for weapons to be offered. Fire and throw events then drive the hands'
 * animator and the current throwable.
 */
#include "game/weapons/weapon_manager.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"
#include "engine/render/renderer.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_events.h"

namespace Game {

namespace {
// Built on the first call, so a source can be installed before a manager exists.
WeaponManager::ReferenceTypesSource& Source() {
  static WeaponManager::ReferenceTypesSource source;
  return source;
}
// Gives the first position when a type is listed twice, and -1 when it is absent.
int IndexOf(const std::vector<WeaponType*>& list, const WeaponType* t) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == t) return static_cast<int>(i);
  return -1;
}
}  // namespace

// With the list rifle, knife, a knife against a rifle gives 1 and the reverse gives -1. Null sorts
// before any weapon. Two unlisted weapons give 1 both ways, which the sort in Weapons reads as a
// tie because it asks just whether the result is below zero.
int WeaponIndexComparer::Compare(const Weapon* x, const Weapon* y) const {
  if (x == y) return 0;
  if (!y) return 1;
  if (!x) return -1;
  static const std::vector<WeaponType*> kEmpty;
  const auto& list = reference ? *reference : kEmpty;
  int ix = IndexOf(list, x->GetWeaponType());
  if (ix == -1) return 1;
  int iy = IndexOf(list, y->GetWeaponType());
  if (iy == -1) return -1;
  return ix < iy ? -1 : (ix > iy ? 1 : 0);
}

void WeaponManager::SetReferenceTypesSource(ReferenceTypesSource source) { Source() = std::move(source); }

std::vector<Weapon*> WeaponManager::Weapons() {
  static const std::vector<WeaponType*> kEmpty;
  const std::vector<WeaponType*>* reference = Source() ? Source()() : nullptr;
  // A missing source and a source that returns null are treated alike, as an empty list.
  if (!reference) reference = &kEmpty;
  WeaponIndexComparer comparer{reference};
  // A strict weak order over the comparer (ties keep no promised order, as documented).
  std::sort(weapons.begin(), weapons.end(), [&](const engine::Handle<Weapon>& a, const engine::Handle<Weapon>& b) {
    return comparer.Compare(a.Get(), b.Get()) < 0;
  });
  std::vector<Weapon*> out;
  // Dead handles and weapons of unlisted types stay in the member list but are left out of the
  // result.
  for (const auto& h : weapons)
    if (Weapon* w = h.Get(); w && IndexOf(*reference, w->GetWeaponType()) >= 0) out.push_back(w);
  return out;
}

std::vector<IWeaponControls*> WeaponManager::Controls() const {
  std::vector<IWeaponControls*> out;
  // Inactive nodes are searched too, because EquipWeapon deactivates the weapons that are not
  // current and their controls must still receive the setting.
  for (const auto& h : weapons)
    if (Weapon* w = h.Get())
      for (engine::Component* c : w->GetNode()->GetComponentsInChildren<engine::Component>(true))
        if (auto* ctl = dynamic_cast<IWeaponControls*>(c)) out.push_back(ctl);
  return out;
}

void WeaponManager::EquipWeapon(Weapon* weapon) {
  // A weapon that is not in the list hides all the others without being shown itself.
  for (const auto& h : weapons)
    if (Weapon* w = h.Get()) {
      w->GetNode()->SetActive(w == weapon);
      if (engine::Node* m = w->model.Get()) m->SetActive(w == weapon);
    }
  if (!weapon) {
    ShowHands(true);
    return;
  }
  // A close combat weapon hides the hands, so it gets no equip trigger either.
  const bool blade = weapon->Kind() == WeaponKind::CloseCombat;
  ShowHands(!blade);
  if (!blade && weapon->GetWeaponType())
    if (engine::Animator* a = animator.Get()) a->SetTrigger(weapon->GetWeaponType()->EquipAnimatorTrigger());
}

void WeaponManager::ShowHands(bool show) {
  for (const auto& h : handRenderers)
    if (engine::Renderer* r = h.Get()) r->SetEnabled(show);
}

void WeaponManager::OnLevelLoaded() {
  std::vector<Weapon*> offered = Weapons();
  // Initialised before one becomes current, so whoever reacts to the new value finds the weapons
  // already reset.
  for (Weapon* w : offered) w->Initialize();
  if (offered.empty() || !currentWeapon) return;
  // Passing through none makes the next line a change even when the same weapon was current before
  // the load, so it is equipped again.
  currentWeapon->SetWeapon(nullptr);
  currentWeapon->SetWeapon(offered.front());
}

// Sets the trigger that OnThrowEvent later clears; weapons of other kinds are ignored.
void WeaponManager::OnWeaponFire(Weapon* weapon) {
  if (!weapon || weapon->Kind() != WeaponKind::Throwable || !weapon->GetWeaponType()) return;
  if (engine::Animator* a = animator.Get()) a->SetTrigger(weapon->GetWeaponType()->ThrowAnimatorTrigger());
}

// The hands' throw clip's moments reach the current weapon when it is a throwable, and
// only it: the release also clears the throw trigger, or one tap would throw twice.
void WeaponManager::OnThrowEvent() {
  auto* t = currentWeapon ? dynamic_cast<ThrowableWeapon*>(currentWeapon->WeaponValue()) : nullptr;
  if (!t) return;
  if (engine::Animator* a = animator.Get(); a && t->GetWeaponType())
    a->ResetTrigger(t->GetWeaponType()->ThrowAnimatorTrigger());
  // Runs even when there was no animator or weapon type to reset a trigger with.
  t->OnThrowEvent();
}
void WeaponManager::OnThrowOverEvent() {
  if (auto* t = currentWeapon ? dynamic_cast<ThrowableWeapon*>(currentWeapon->WeaponValue()) : nullptr)
    t->OnThrowOverEvent();
}

// The end of a switch gives control back only where the level allows it: a switch that
// finished in the menu used to arm the controls, and the tap that starts the game fired.
void WeaponManager::OnIsSwitchingWeapon(bool isSwitching) {
  const bool allowed = !canControlWeapons || canControlWeapons->Value();
  for (IWeaponControls* c : Controls()) c->SetCanBeControlled(!isSwitching && allowed);
}

void WeaponManager::OnCanControlWeaponsChanged(bool canControl) {
  for (IWeaponControls* c : Controls()) c->SetCanBeControlled(canControl);
}

void WeaponManager::Awake() {
  MonoSingleton<WeaponManager>::Awake();
  // A duplicate manager must not subscribe, or it would equip its own weapons on each change as
  // well.
  if (!IsTheInstance()) return;
  if (currentWeapon)
    _currentWeaponSubscription = currentWeapon->SubscribeOnValueChange<&WeaponManager::OnCurrentWeaponChanged>(this);
}

void WeaponManager::OnDestroy() {
  MonoSingleton<WeaponManager>::OnDestroy();
  // The subscription was made with this object's pointer, so it must end with the object.
  _currentWeaponSubscription.Reset();
}

void WeaponManager::Reflect(engine::reflect::TypeBuilder<WeaponManager>& t) {
  using M = WeaponManager;
  t.Base<engine::Component>()
      .Field<&M::keepAlive>("keepAlive")
      .Field<&M::weapons>("weapons")
      .Field<&M::currentWeapon>("currentWeapon")
      .ReadsAndWrites()
      .Field<&M::animator>("animator")
      .Field<&M::handRenderers>("handRenderers")
      .Field<&M::canControlWeapons>("canControlWeapons")
      .Reads()
      .Method<&M::OnLevelLoaded>("OnLevelLoaded")
      .Method<&M::OnGameEnter>("OnGameEnter")
      .Method<&M::OnWeaponFire>("OnWeaponFire")
      .Method<&M::OnThrowEvent>("OnThrowEvent")
      .Method<&M::OnThrowOverEvent>("OnThrowOverEvent")
      .Method<&M::OnIsSwitchingWeapon>("OnIsSwitchingWeapon")
      .Method<&M::OnCanControlWeaponsChanged>("OnCanControlWeaponsChanged")
      .Method<&M::ShowHands>("ShowHands");
}

void RegisterWeaponManagerTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<WeaponManager>(r, "WeaponManager");
}

}  // namespace Game
