/*
 * Draws a level's logic as plain blocks and flies the main camera around it. A Draw hook does the
 * work each frame: it quiets the menu, builds the markers when the current level is not the one
 * they were last built for, then poses the camera. One Preview, shared with the hook's lambda,
 * carries the state between frames and owns the materials, while the marker nodes hang under the
 * level's node, so another level needs another build.
 */
#include "app/preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"
#include "game/flow/level.h"
#include "game/waypoints/battle_way_point.h"
#include "game/waypoints/jump_way_point.h"
#include "game/waypoints/platform.h"
#include "game/waypoints/way_point.h"
#include "game/waypoints/way_point_battle.h"

namespace app {

namespace {

struct Preview {
  std::vector<std::unique_ptr<engine::Material>> materials;
  engine::Handle<engine::Node> markers;  // under the level's node, gone with it
  // Only compared with the current level, never dereferenced, so it may outlast the level it
  // points to.
  const void* builtFor = nullptr;
  // Set at the first build, so a later level leaves the camera where the user flew it.
  bool placed = false;
  engine::Vec3 position{0, 6, -8};
  float yaw = 0, pitch = 25;  // degrees

  // The returned pointer stays valid as the vector grows, since only the unique_ptrs move.
  // Renderers borrow it, so the Preview must outlive them.
  engine::Material* Colour(engine::Color c) {
    auto m = std::make_unique<engine::Material>();
    m->color = c;
    m->emission = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1};  // readable in the shade too
    materials.push_back(std::move(m));
    return materials.back().get();
  }
};

// Rotation that turns +Z onto `dir` (Euler degrees: pitch about X, then yaw about Y).
engine::Quat Facing(engine::Vec3 dir) {
  const float len = glm::length(dir);
  // Two equal points give no direction, and dividing by the zero length would yield NaN.
  if (len < 1e-5f) return engine::kIdentity;
  dir /= len;
  // Rounding can leave dir.y a hair past 1, where asin returns NaN. For dir (1, 0, 0) pitch is 0
  // and yaw 90; for (0, 1, 0) pitch is -90 and yaw 0.
  const float pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f));
  const float yaw = std::atan2(dir.x, dir.z);
  return engine::EulerDegrees({glm::degrees(pitch), glm::degrees(yaw), 0});
}

engine::Node* Block(engine::Node* parent, const char* name, engine::MeshKind mesh, engine::Material* m, engine::Vec3 at,
                    engine::Quat rotation, engine::Vec3 scale) {
  engine::Node* n = parent->CreateChild(name);
  n->SetPosition(at);
  n->SetRotation(rotation);
  n->SetLocalScale(scale);
  auto* r = n->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->material = m;
  return n;
}

// One cube serves as the line: centred between the ends, turned by Facing and stretched along its
// Z. From (0, 0, 0) to (0, 0, 4) it sits at (0, 0, 2) with scale (0.06, 0.06, 4).
void Line(engine::Node* parent, engine::Vec3 from, engine::Vec3 to, engine::Material* m, float width = 0.06f) {
  const engine::Vec3 d = to - from;
  Block(parent, "line", engine::MeshKind::Cube, m, (from + to) * 0.5f, Facing(d), {width, width, glm::length(d)});
}

void Build(Preview& p, Game::Level& level) {
  engine::Node* root = level.GetNode()->CreateChild("Preview");
  p.markers = root;
  engine::Material* chain = p.Colour({1, 1, 1, 1});
  engine::Material* battle = p.Colour({0.9f, 0.15f, 0.1f, 1});
  engine::Material* jump = p.Colour({0.2f, 0.4f, 1, 1});
  engine::Material* landing = p.Colour({1, 0.85f, 0.1f, 1});
  engine::Material* enemy = p.Colour({1, 0.5f, 0.05f, 1});
  engine::Material* ground = p.Colour({0.2f, 0.9f, 0.3f, 0.35f});
  const engine::Vec3 up(0, 0.15f, 0);  // just over the floor

  for (Game::WayPoint* w : level.GetNode()->GetComponentsInChildren<Game::WayPoint>(true)) {
    const engine::Vec3 at = w->GetNode()->Position() + up;
    auto* asJump = dynamic_cast<Game::JumpWayPoint*>(w);
    auto* asBattle = dynamic_cast<Game::BattleWayPoint*>(w);
    engine::Material* kind = asJump ? jump : asBattle ? battle : chain;
    Block(root, "waypoint", engine::MeshKind::Cube, kind, at + engine::Vec3(0, 0.15f, 0), engine::kIdentity,
          engine::Vec3(0.3f));
    for (Game::WayPoint* n : w->GetNext()) Line(root, at, n->GetNode()->Position() + up, chain);
    if (asJump) {
      Game::Platform* dest = asJump->destination.Get();
      Game::WayPoint* best = nullptr;
      // Finds the destination's start point nearest the jump: empty handles are skipped, a tie
      // keeps the earlier one, and with none found no flight is drawn.
      float bestDistance = 1e30f;
      if (dest)
        for (const auto& h : dest->StartWayPoints())
          if (Game::WayPoint* s = h.Get()) {
            const float d = glm::length(s->GetNode()->Position() - w->GetNode()->Position());
            if (d < bestDistance) bestDistance = d, best = s;
          }
      if (best) {
        // The flight, with a rise in its middle.
        const engine::Vec3 to = best->GetNode()->Position() + up;
        const engine::Vec3 top = (at + to) * 0.5f + engine::Vec3(0, 1.5f, 0);
        Line(root, at, top, landing);
        Line(root, top, to, landing);
      }
    }
    if (asBattle)
      for (Game::WayPointBattle* b : w->GetNode()->GetComponentsInChildren<Game::WayPointBattle>(true)) {
        const engine::Vec3 f = b->GetNode()->Forward();
        // A forward that points straight up or down has no horizontal part to normalize, so the
        // arrow falls back to +Z.
        const engine::Vec3 flat = glm::length(engine::Vec3(f.x, 0, f.z)) > 1e-4f
                                      ? glm::normalize(engine::Vec3(f.x, 0, f.z))
                                      : engine::Vec3(0, 0, 1);
        const engine::Vec3 from = at + engine::Vec3(0, 1.2f, 0), tip = from + flat * 3.0f;
        Line(root, from, tip, battle, 0.1f);
        // The barbs run 0.6 back and 0.4 sideways from the tip: for flat (0, 0, 1) side is (-0.4,
        // 0, 0).
        const engine::Vec3 side = glm::normalize(glm::cross(flat, engine::Vec3(0, 1, 0))) * 0.4f;
        Line(root, tip, tip - flat * 0.6f + side, battle, 0.1f);
        Line(root, tip, tip - flat * 0.6f - side, battle, 0.1f);
      }
  }
  for (const auto& h : level.Enemies)
    if (Game::Enemy* e = h.Get())
      Block(root, "enemy spot", engine::MeshKind::Cylinder, enemy, e->GetNode()->Position() + engine::Vec3(0, 0.05f, 0),
            engine::kIdentity, {0.9f, 0.04f, 0.9f});
  // The navigation mesh is built from the level's solid colliders: their tops are its ground.
  for (engine::BoxCollider* c : level.GetNode()->GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (c->isTrigger) continue;
    engine::Node* n = c->GetNode();
    const engine::Vec3 s = n->LossyScale() * c->size;
    // The centre is scaled before it is rotated, and the lift is rotated too, so a tilted box gets
    // its slab on its own upper face. With s.y = 2 the lift is 1.02; half the slab's 0.03 hangs
    // below that, leaving a 0.005 gap between the surfaces.
    const engine::Vec3 top = n->Position() + n->Rotation() * (c->center * n->LossyScale()) +
                             n->Rotation() * engine::Vec3(0, s.y * 0.5f + 0.02f, 0);
    Block(root, "ground", engine::MeshKind::Cube, ground, top, n->Rotation(), {s.x, 0.03f, s.z});
  }
}

// Moves the camera from the keys and a finger's drag; the game's own camera rig is
// overridden every frame just before the frame is drawn.
void Steer(Preview& p, engine::Engine& engine, float dt) {
  const engine::Input& in = engine::GetInput(engine);
  using K = engine::Key;
  const float turn = 70 * dt;
  if (in.GetKey(K::Left)) p.yaw -= turn;
  if (in.GetKey(K::Right)) p.yaw += turn;
  if (in.GetKey(K::Up)) p.pitch -= turn;
  if (in.GetKey(K::Down)) p.pitch += turn;
  for (const engine::Touch& t : in.Touches()) {
    // Drag deltas already cover one frame's movement, so unlike the key turn they are not
    // multiplied by dt.
    p.yaw += t.deltaPosition.x * 0.15f;
    p.pitch -= t.deltaPosition.y * 0.15f;
  }
  p.pitch = std::clamp(p.pitch, -85.0f, 85.0f);
  const engine::Quat look = engine::EulerDegrees({p.pitch, p.yaw, 0});
  const float speed = (in.GetKey(K::LeftShift) || in.GetKey(K::RightShift) ? 18.0f : 6.0f) * dt;
  engine::Vec3 move(0);
  if (in.GetKey(K::W)) move.z += 1;
  if (in.GetKey(K::S)) move.z -= 1;
  if (in.GetKey(K::D)) move.x += 1;
  if (in.GetKey(K::A)) move.x -= 1;
  // Movement follows the view, so W with the camera pitched down also descends, while E and Q
  // below keep to the world's Y.
  p.position += look * move * speed;
  if (in.GetKey(K::E)) p.position.y += speed;
  if (in.GetKey(K::Q)) p.position.y -= speed;
  if (engine::Camera* cam = engine::Camera::Main(engine)) {
    cam->GetNode()->SetPosition(p.position);
    cam->GetNode()->SetRotation(look);
  }
}

// Taps would start the run from the menu: the screen input, the interface and the player stay off.
void QuietTheMenu(engine::Engine& engine) {
  const auto& registry = engine::reflect::Registry::Get();
  for (engine::Scene* s : engine.Scenes().LoadedScenes()) {
    if (s->Name() != "Main") continue;
    for (const auto& root : s->Roots()) {
      // The interface and the player's hands would stand in front of the level.
      if ((root->Name() == "Interface" || root->Name() == "Player") && root->ActiveSelf()) root->SetActive(false);
      if (root->Name() == "Main Camera")  // the hands' rig rides on the camera
        for (const auto& child : root->Children())
          if (child->ActiveSelf()) child->SetActive(false);
      // Components are matched by registered type name over the whole subtree. This runs every
      // frame, so anything switched back on goes off again.
      std::vector<engine::Component*> all;
      root->GetComponentsInChildren<engine::Component>(all, true);
      for (engine::Component* c : all)
        if (const auto* t = registry.TypeOf(*c); t && t->name == "UIScreenInput") c->SetEnabled(false);
    }
  }
}

}  // namespace

// The lambda holds the Preview by shared_ptr but the engine by reference, so the engine must
// outlive the hook.
void InstallPreview(engine::Engine& engine) {
  auto p = std::make_shared<Preview>();
  // Before the renderer (order 0), after everything that moves the camera in the frame.
  engine.AddPhaseHook(
      engine::Phase::Draw, -10,
      [&engine, p](float dt) {
        QuietTheMenu(engine);
        Game::Level* level = Game::Level::Current();
        if (level && p->builtFor != level) {
          p->builtFor = level;
          Build(*p, *level);
          if (!p->placed) {
            // Behind and above the level's start, looking along its course.
            const engine::Vec3 start =
                level->startWayPoint ? level->startWayPoint->GetNode()->Position() : engine::Vec3(0);
            // With yaw 0 the view runs along +Z; from 9 up at 30 degrees down it reaches the
            // start's height about 15.6 ahead, some 6.6 past the start.
            p->position = start + engine::Vec3(0, 9, -9);
            p->yaw = 0;
            p->pitch = 30;
            p->placed = true;
          }
        }
        Steer(*p, engine, dt);
      },
      "preview");
}

}  // namespace app
