/*
 * Picks the living enemy nearest the main camera from the battling groups of the loaded scenes,
 * and projects a point above an enemy's feet to the screen.
 */
#include "game/bot/targeting.h"

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"

namespace Game::Bot {

Game::Enemy* FindTarget(engine::Engine& engine) {
  const engine::Camera* cam = engine::Camera::Main();
  Game::Enemy* best = nullptr;
  float bestDistance = 0;
  for (engine::Scene* scene : engine.Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      for (Game::EnemyGroup* group : root->GetComponentsInChildren<Game::EnemyGroup>(false))
        if (group->IsBattling())
          for (const auto& e : group->Elements()) {
            if (!e || !e->IsActive() || e->IsDead()) continue;
            // One a lesson holds invincible comes after every enemy that can be hurt.
            const float d = (cam ? glm::distance(cam->GetNode()->Position(), e->GetNode()->Position()) : 0) +
                            (e->IsInvincible() ? 1e6f : 0.f);
            // The 1e6 only reorders: an invincible enemy 3 away scores 1000003 and loses to a
            // vulnerable one at 50, yet is still returned when no other is left. On a tie, as
            // without a camera, the first one found stays.
            if (!best || d < bestDistance) best = e.Get(), bestDistance = d;
          }
  return best;
}

bool PointOnScreen(const Game::Enemy& enemy, float height, engine::Vec2& out) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam || !enemy.GetNode()) return false;
  const engine::Vec3 p = cam->WorldToScreenPoint(enemy.GetNode()->Position() + engine::Vec3(0, height, 0));
  // At or behind the camera x and y are no usable place, so `out` keeps its old value.
  if (p.z <= 0) return false;
  out = engine::Vec2(p);
  return true;
}

}  // namespace Game::Bot
