/*
 * Swaps an obstacle's whole model for loose pieces and decides when a group of obstacles is over.
 * Awake finds the damageable that IsDead and Fracture rely on, and leaves the obstacle inactive
 * with its pieces hidden. Fracture settles the damageable first, then changes the models and hands
 * the pieces to ExplodePieces.
 */
#include "game/enemies/obstacle.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"

namespace Game {

bool Obstacle::IsDead() const {
  // Without a damageable nothing can break it: it never holds a battle up.
  const Damageable* d = _damageable.Get();
  return !d || d->IsDead();
}

void Obstacle::Awake() {
  GameListener::Awake();
  _damageable = GetNode()->GetComponent<Damageable>();
  if (!_damageable)
    engine::log::Error("Obstacle '{}': no Damageable on its node; it counts as broken", GetNode()->Name());
  if (engine::Node* pieces = fracturedPieces.Get()) pieces->SetActive(false);
  SetActive(false);
}

void Obstacle::Fracture(engine::Vec3 fracturePoint, engine::Vec3 impulse) {
  // An obstacle fractured while still alive is killed here; one already dead is not killed twice.
  if (Damageable* d = _damageable.Get(); d && !d->IsDead()) d->Kill();
  if (engine::Rigidbody* body = rb.Get()) GetEngine().DestroyImmediate(body);
  rb = nullptr;
  if (engine::Node* whole = wholePieceRoot.Get()) whole->SetActive(false);
  engine::Node* pieces = fracturedPieces.Get();
  // This has to precede ExplodePieces, which passes over inactive descendants: pieces still hidden
  // would get no impulse.
  if (pieces) {
    // The pieces fly free where the obstacle stood.
    pieces->SetActive(true);
  }
  _fractured = true;
  ExplodePieces(pieces, fracturePoint, impulse);
}

void Obstacle::ExplodePieces(engine::Node* root, engine::Vec3 fracturePoint, engine::Vec3 impulse) {
  if (!root) return;
  // The impulse is not shared out, so an impulse of 5 on 8 bodies adds up to 40.
  for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>())
    body->AddForceAtPosition(impulse, fracturePoint, engine::ForceMode::Impulse);
}

void Obstacle::Reflect(engine::reflect::TypeBuilder<Obstacle>& t) {
  t.Base<BattleElement>()
      .Field<&Obstacle::rb>("rb")
      .Field<&Obstacle::wholePieceRoot>("wholePieceRoot")
      .Field<&Obstacle::fracturedPieces>("fracturedPieces");
}

bool ObstacleGroup::IsDead() const {
  if (mandatory.empty()) return BattleElementGroup<Obstacle>::IsDead();
  // An unset or destroyed handle is skipped, so a list holding nothing else is over at once.
  for (const auto& o : mandatory)
    if (o && !o->IsDead()) return false;
  return true;
}

void ObstacleGroup::Reflect(engine::reflect::TypeBuilder<ObstacleGroup>& t) {
  t.Base<BattleElementCollection>().Field<&ObstacleGroup::mandatory>("mandatory");
}

void RegisterObstacleTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<Obstacle>(r, "Obstacle");
  engine::reflect::Add<ObstacleGroup>(r, "ObstacleGroup");
}

}  // namespace Game
