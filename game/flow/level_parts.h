#pragma once
// The small parts a level owns, so the level itself stays the run's conductor: the run's
// score (kills and the money of a won run), the weapons it allows, and its navigation
// data. What enemies, damage and weapons add to a run belongs in parts like these (or in
// their own folders), not in Level or GameManager.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Node;
class NavMeshSurface;
}  // namespace engine
namespace Data {
class IntScriptableData;
}

namespace Game {

class WeaponType;

// Kills of this run and the money a won run pays, in the level's published values.
class LevelScore {
 public:
  LevelScore(Data::IntScriptableData*& kills, Data::IntScriptableData*& money) : _kills(kills), _money(money) {}
  // Both back to zero (a level has loaded).
  void Reset();
  // One more kill; the count so far.
  int32_t CountKill();
  int32_t Kills() const;
  // The money of the won run: kills times `moneyPerKill`.
  void PayOut(int32_t moneyPerKill);

 private:
  Data::IntScriptableData*& _kills;  // the level's fields, read when used
  Data::IntScriptableData*& _money;
};

// Whether a level restricts the player's weapons at a level counter, and to which.
struct WeaponPermissions {
  // Restricted while the level number (counter + 1) is at most `untilLevel`; -1: always.
  static bool Restricts(bool overrideWeaponTypes, int32_t untilLevel, int32_t counter) {
    if (!overrideWeaponTypes) return false;
    return untilLevel == -1 || counter + 1 <= untilLevel;
  }
};

// The level's navigation data, built from its static colliders when the level is created.
class LevelNavigation {
 public:
  void Build(engine::Node* levelNode);
  engine::NavMeshSurface* Surface() const;

 private:
  engine::Handle<engine::NavMeshSurface> _surface;
};

}  // namespace Game
