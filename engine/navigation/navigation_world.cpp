/*
 * Runs one crowd for the whole engine on the newest data among the enabled surfaces. Each frame
 * Update refreshes the choice of data, places agents that have no crowd handle, sends targets and
 * speed limits, steps the crowd, and copies the results to agents and nodes. Handles belong to one
 * crowd only, so dropping the crowd resets every handle to -1 and flags wanted destinations for
 * sending again.
 */
#include "engine/navigation/navigation_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/navigation/nav_backend.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/debug_draw.h"
#include "engine/scene/node.h"

namespace engine {

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine) {
  // Both hooks capture this object, so the destructor has to remove them.
  updateHook_ = engine.AddPhaseHook(
      Phase::Animate, kAgentOrder, [this](float dt) { Update(dt); }, "navigation agents");
  drawHook_ = engine.AddPhaseHook(
      Phase::Draw, -1000, [this](float) { DrawMesh(); }, "navigation debug draw");
}

NavigationWorld::~NavigationWorld() {
  engine_.RemovePhaseHook(updateHook_);
  engine_.RemovePhaseHook(drawHook_);
  for (NavMeshAgent* a : agents_) a->crowdId_ = -1;
}

// Searches the surfaces afresh instead of using current_, so queries see a new build even before
// the next Update adopts it.
const nav::PathQuery* NavigationWorld::Current() const {
  const NavMeshSurface* best = nullptr;
  for (const NavMeshSurface* s : surfaces_)
    if (s->HasData() && (!best || s->Revision() > best->Revision())) best = s;
  return best ? best->Data() : nullptr;
}

bool NavigationWorld::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  const nav::PathQuery* q = Current();
  // Cleared first, so a caller never keeps old corners when there is no data.
  corners.clear();
  return q && q->FindPath(from, to, corners);
}

bool NavigationWorld::SamplePosition(Vec3 point, float maxDistance, Vec3& out) const {
  const nav::PathQuery* q = Current();
  return q && q->NearestPoint(point, maxDistance, out);
}

void NavigationWorld::AddSurface(NavMeshSurface* s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), s) == surfaces_.end()) surfaces_.push_back(s);
}

void NavigationWorld::RemoveSurface(NavMeshSurface* s) {
  ReleaseData(s);  // its data goes with it; the crowd must not outlive it
  std::erase(surfaces_, s);
}

void NavigationWorld::ReleaseData(NavMeshSurface* s) {
  // Data that the crowd does not use can go without disturbing the agents.
  if (current_ != s) return;
  crowd_.reset();
  current_ = nullptr;
  for (NavMeshAgent* a : agents_) {
    a->crowdId_ = -1;
    a->targetDirty_ = a->wantsPath_;
  }
}

void NavigationWorld::AddAgent(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  agents_.push_back(a);
  a->crowdId_ = -1;
  a->targetDirty_ = a->wantsPath_;
}

void NavigationWorld::RemoveAgent(NavMeshAgent* a) {
  // Needs the handle, so it comes before the reset; without a crowd there is nothing to remove.
  if (crowd_ && a->crowdId_ >= 0) crowd_->Remove(a->crowdId_);
  a->crowdId_ = -1;
  a->hasPath_ = a->pathPending_ = false;
  std::erase(agents_, a);
}

// Picks the newest data; a change of data means a new crowd and every agent placed again.
void NavigationWorld::Refresh() {
  NavMeshSurface* best = nullptr;
  for (NavMeshSurface* s : surfaces_)
    if (s->HasData() && (!best || s->Revision() > best->Revision())) best = s;
  uint32_t revision = best ? best->Revision() : 0;
  // The revision catches a rebuild of the same surface, which the pointer alone would miss. The
  // last test tries again when there is data but no crowd.
  if (best == current_ && revision == currentRevision_ && (crowd_ || !best)) return;
  // The old crowd goes before a new one is made, and the agents are placed later, in Update.
  crowd_.reset();
  current_ = best;
  currentRevision_ = revision;
  for (NavMeshAgent* a : agents_) {
    a->crowdId_ = -1;
    a->targetDirty_ = a->wantsPath_;
  }
  if (best) crowd_ = nav::CreateCrowd(*best->Data(), kMaxAgents, 2.0f);
}

// Needs a live crowd. On failure the handle stays below 0, so Update tries again each frame, but
// the warning is logged only once.
void NavigationWorld::Place(NavMeshAgent& a) {
  Vec3 feet = a.GetNode()->Position() - kUp * a.baseOffset;
  nav::AgentParams p{a.radius, a.height, a.speed, a.acceleration, 2};
  a.crowdId_ = crowd_->Add(feet, p);
  if (a.crowdId_ < 0) {
    if (!warnedFull_)
      log::Warn("NavMeshAgent on '{}' is off the navigation mesh (or the crowd of {} is full); it stands still",
                a.GetNode()->Name(), kMaxAgents);
    warnedFull_ = true;
    return;
  }
  // Records the starting place, so the next Update does not mistake it for a move from outside.
  a.written_ = a.GetNode()->Position();
  a.targetDirty_ = a.wantsPath_;
}

bool NavMeshAgent::Warp(Vec3 position) {
  Engine* e = GetNode()->GetEngine();
  NavigationWorld* w = e ? FindNavigationWorld(*e) : nullptr;
  // Runs while the handle is still valid, so the crowd forgets the target too.
  ResetPath();
  Vec3 onMesh;
  // Searches from the feet, within twice the height: 4 units for the default height of 2.
  bool found = w && w->SamplePosition(position - kUp * baseOffset, 2 * height, onMesh);
  // Without a mesh point the node still goes to the requested position, though the result is
  // false.
  GetNode()->SetPosition(found ? onMesh + kUp * baseOffset : position);
  // Placed again here because Update notices moved nodes only when updatePosition is on.
  if (w && w->crowd_ && crowdId_ >= 0) {
    w->crowd_->Remove(crowdId_);
    crowdId_ = -1;
    if (found) w->Place(*this);
  }
  return found;
}

void NavMeshAgent::ResetPath() {
  wantsPath_ = targetDirty_ = hasPath_ = pathPending_ = false;
  remaining_ = 0;
  Engine* e = GetNode()->GetEngine();
  NavigationWorld* w = e ? FindNavigationWorld(*e) : nullptr;
  if (w && w->crowd_ && crowdId_ >= 0) w->crowd_->ClearTarget(crowdId_);
}

void NavigationWorld::Update(float dt) {
  Refresh();
  if (!crowd_) {
    if (!agents_.empty() && !warnedNoMesh_) {
      log::Warn("NavMeshAgent on '{}': no navigation data here; agents stand still", agents_[0]->GetNode()->Name());
      warnedNoMesh_ = true;
    }
    for (NavMeshAgent* a : agents_) {
      a->velocity_ = Vec3(0);
      a->hasPath_ = a->pathPending_ = false;
      a->remaining_ = 0;
    }
    return;
  }
  // A paused frame still refreshes the data above, but places and moves nobody.
  if (dt <= 0) return;
  for (NavMeshAgent* a : agents_) {
    Node* n = a->GetNode();
    if (a->crowdId_ >= 0 && a->updatePosition && glm::length(n->Position() - a->written_) > 1e-4f) {
      // Moved by someone else (a warp by hand, a tween): take it from there.
      crowd_->Remove(a->crowdId_);
      a->crowdId_ = -1;
    }
    if (a->crowdId_ < 0) Place(*a);
    if (a->crowdId_ < 0) continue;
    if (a->targetDirty_) {
      // Marked pending until the crowd reports back, so the braking below skips the distance left
      // from the previous target.
      a->hasPath_ = a->pathPending_ = crowd_->SetTarget(a->crowdId_, a->destination_);
      a->targetDirty_ = false;
      if (!a->hasPath_) a->remaining_ = 0;
    }
    // Braking: never faster than lets it stop at the stopping distance.
    float maxSpeed = a->speed;
    // A limit of 0 halts the agent while the crowd keeps its target, so it can walk on later.
    if (a->stopped_) {
      maxSpeed = 0;
    } else if (a->hasPath_ && !a->pathPending_) {
      // Stopping from speed v takes v * v / (2 * acceleration), solved here for v. With
      // acceleration 8 and 0.25 units of room the limit is sqrt(2 * 8 * 0.25) = 2; at speed 3.5
      // braking begins at about 0.77 units.
      float room = a->remaining_ - a->stoppingDistance;
      if (room <= 0) maxSpeed = 0;
      else if (a->autoBraking) maxSpeed = std::min(a->speed, std::sqrt(2 * std::max(a->acceleration, 0.01f) * room));
    }
    crowd_->SetParams(a->crowdId_, {a->radius, a->height, maxSpeed, a->acceleration, 2});
  }
  crowd_->Update(dt);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdId_ < 0) continue;
    nav::AgentState s = crowd_->State(a->crowdId_);
    Node* n = a->GetNode();
    a->velocity_ = s.velocity;
    a->pathPending_ = s.pathPending;
    a->hasPath_ = a->wantsPath_ && s.hasPath;
    a->remaining_ = a->hasPath_ ? s.remainingDistance : 0;
    if (a->updatePosition) {
      n->SetPosition(s.position + kUp * a->baseOffset);
      // Read back from the node, since the stored position may differ slightly by rounding from
      // the one passed in.
      a->written_ = n->Position();
    }
    Vec3 flat(s.velocity.x, 0, s.velocity.z);
    // Height is ignored so slopes do not tilt the node, and a near-zero velocity gives no reliable
    // direction to face.
    if (a->updateRotation && glm::length(flat) > 0.1f) {
      Quat from = n->Rotation();
      Quat to = LookRotation(flat);
      float angle = AngleBetween(from, to);
      float step = a->angularSpeed * dt;
      // At 120 degrees per second and dt 1/60 the step is 2, so a 90 degree gap closes by 2/90 of
      // the way. The division is reached only when the angle exceeds the step, so it is not zero.
      n->SetRotation(angle <= step ? to : glm::slerp(from, to, step / angle));
    }
  }
}

void NavigationWorld::DrawMesh() {
  DebugDraw* dd = FindDebugDraw(engine_);
  if (!dd || !dd->enabled || !current_ || !current_->Data()) return;
  current_->Data()->ForEachEdge([dd](Vec3 a, Vec3 b) { dd->Line(a, b, Color{0.2f, 0.8f, 1, 1}); });
}

NavigationWorld& GetNavigationWorld(Engine& engine) {
  if (auto* w = engine.GetService<NavigationWorld>()) return *w;
  return engine.AddService<NavigationWorld>(engine);
}

NavigationWorld* FindNavigationWorld(Engine& engine) { return engine.GetService<NavigationWorld>(); }

}  // namespace engine
