#pragma once
// Everything the player fights at a battle waypoint: single enemies and obstacles,
// their groups, and the waypoint battle that pairs one group of each.

#include <vector>

#include "engine/reflect/event.h"
#include "engine/scene/node.h"
#include "game/foundation/listeners/game_listener.h"

namespace Game {

// Active (shown, able to act), battling (its fight has started) and dead or alive.
class BattleElement : public GameListener {
 public:
  engine::Event<bool> onActive;   // the new activity, on every SetActive that is not redirected
  engine::Event<> onActiveTrue;   // after onActive, on becoming active
  engine::Event<> onActiveFalse;  // after onActive, on becoming inactive

  bool IsActive() const { return _isActive; }
  void SetIsActive(bool active) { _isActive = active; }
  bool IsBattling() const { return _isBattling; }

  virtual bool IsDead() const = 0;
  // A dead element never becomes active: asking it to deactivates it instead.
  virtual void SetActive(bool active);
  virtual void BeginBattle() { _isBattling = true; }
  virtual void StopBattle() { _isBattling = false; }

  // Living elements appear when the game starts; dead ones stay inactive.
  void OnGameEnter() override { SetActive(true); }

  static void Reflect(engine::reflect::TypeBuilder<BattleElement>& t);

 private:
  bool _isActive = false;
  bool _isBattling = false;
};

// A battle element made of others; a battle holds its enemy group by this, so the
// waypoints need not know what an enemy is.
class BattleElementCollection : public BattleElement {
 public:
  // The members, in hierarchy order; destroyed ones are left out.
  virtual std::vector<BattleElement*> Members() const = 0;
  virtual bool HasMembers() const = 0;
  static void Reflect(engine::reflect::TypeBuilder<BattleElementCollection>& t);
};

// A battle element made of the TElement components on its node and below.
template <class TElement>
class BattleElementGroup : public BattleElementCollection {
 public:
  std::vector<BattleElement*> Members() const override {
    std::vector<BattleElement*> out;
    for (const auto& e : Elements())
      if (TElement* element = e.Get()) out.push_back(element);
    return out;
  }
  bool HasMembers() const override { return !Elements().empty(); }
  // Found once, on first use; members added later are not part of the group.
  const std::vector<engine::Handle<TElement>>& Elements() const {
    if (!_found) FindElements();
    return _elements;
  }
  // Active members in hierarchy order; the group itself never counts as its own member.
  void FindElements() const {
    _found = true;
    _elements.clear();
    if (!GetNode()) return;
    for (TElement* e : GetNode()->template GetComponentsInChildren<TElement>())
      if (static_cast<const BattleElement*>(e) != this) _elements.emplace_back(e);
  }

  // Every member dead (a destroyed one counts as dead); an empty group is dead.
  bool IsDead() const override {
    for (const auto& e : Elements())
      if (e && !e->IsDead()) return false;
    return true;
  }
  // The group first, then each member deciding for itself.
  void SetActive(bool active) override {
    BattleElement::SetActive(active);
    for (const auto& e : Elements())
      if (TElement* element = e.Get()) element->SetActive(active);
  }

 private:
  mutable std::vector<engine::Handle<TElement>> _elements;
  mutable bool _found = false;
};

}  // namespace Game
