/*
 * Keeps a run's kill and money values and builds a level's navigation mesh, skipping a step when
 * the value or surface it needs is missing.
 */
#include "game/flow/level_parts.h"

#include "engine/navigation/nav_mesh_surface.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Game {

void LevelScore::Reset() {
  if (_money) _money->SetValue(0);
  if (_kills) _kills->SetValue(0);
}

int32_t LevelScore::CountKill() {
  if (!_kills) return 0;
  _kills->SetValue(_kills->Value() + 1);
  return _kills->Value();
}

int32_t LevelScore::Kills() const { return _kills ? _kills->Value() : 0; }

void LevelScore::PayOut(int32_t moneyPerKill) {
  // Sets the money rather than adding to it: 7 kills at 5 each give 35, and a second call still
  // gives 35.
  if (_money && _kills) _money->SetValue(_kills->Value() * moneyPerKill);
}

engine::NavMeshSurface* LevelNavigation::Surface() const { return _surface.Get(); }

void LevelNavigation::Build(engine::Node* levelNode) {
  _surface = levelNode ? levelNode->GetComponent<engine::NavMeshSurface>() : nullptr;
  if (engine::NavMeshSurface* surface = _surface.Get()) surface->BuildNavMesh();
}

}  // namespace Game
