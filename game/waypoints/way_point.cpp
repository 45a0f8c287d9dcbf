/*
 * Gives waypoints their links to the next ones and to the run that carries the player, and
 * supplies their actions as routines: nothing, a jump, or a series of battles. For a jump,
 * OnReached has to come before Execute and GetNext, since it picks the landing both of them use.
 * References are held as handles and checked again after waits, because nodes can disappear while
 * a routine is suspended.
 */
#include "game/waypoints/way_point.h"

#include <fmt/core.h>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/tween/ease.h"
#include "game/foundation/helpers/scene_helpers.h"
#include "game/player/player.h"
#include "game/waypoints/battle_way_point.h"
#include "game/waypoints/jump_way_point.h"
#include "game/waypoints/platform.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

namespace {
// A routine that ends at once, for actions with nothing to do; the caller can wait for it like any
// other.
engine::Routine Nothing() { co_return; }
}  // namespace

// --- waypoint ----------------------------------------------------------------------------

std::vector<WayPoint*> WayPoint::GetNext() {
  std::vector<WayPoint*> out;
  for (const auto& h : next)
    if (WayPoint* w = h.Get()) out.push_back(w);
  return out;
}

Platform* WayPoint::Platform() {
  // Only a found platform is remembered; while there is none, each call searches again.
  if (!_platform && GetNode()) _platform = GetNode()->GetComponentInParent<Game::Platform>();
  return _platform.Get();
}

void WayPoint::SetRun(WayPointRun* run, engine::Component* owner) {
  // The listener belongs to the previous run. Platform changes are heard again only after the next
  // OnGameEnter.
  Unsubscribe();
  _run = run;
  _runOwner = owner;
}

WayPointRun* WayPoint::Run() {
  // The raw pointer is used only while the owner's handle is alive, since the interface itself
  // cannot tell whether its object still exists.
  if (_runOwner) return _run;
  if (GetNode())
    if (WayPointRun* above = GetNode()->GetComponentInParent<WayPointRun>(true))
      SetRun(above, dynamic_cast<engine::Component*>(above));
  return _runOwner ? _run : nullptr;
}

void WayPoint::OnGameEnter() {
  Unsubscribe();
  // Fetched before connecting, because Run may call SetRun, which drops the listener.
  WayPointRun* run = Run();
  if (!run) return;
  // The listener holds a handle rather than this, so an event raised after the waypoint is
  // destroyed does nothing.
  engine::Handle<WayPoint> self(this);
  _platformListener = run->PlatformChanged().Connect([self](Game::Platform* const& platform) {
    if (WayPoint* w = self.Get()) w->OnCurrentPlatformChanged(platform);
  });
  // The event reports later changes only, so the platform already current is passed on once here.
  OnCurrentPlatformChanged(run->CurrentPlatform());
}

// --- default -----------------------------------------------------------------------------

engine::Routine DefaultWayPoint::Execute() { return Nothing(); }

// --- jump --------------------------------------------------------------------------------

std::vector<WayPoint*> JumpWayPoint::GetNext() {
  // The inherited next list plays no part for a jump; the chosen landing is the only successor.
  if (WayPoint* w = _destinationWayPoint.Get()) return {w};
  return {};
}

void JumpWayPoint::OnReached() {
  std::vector<WayPoint*> candidates;
  if (Game::Platform* p = destination.Get())
    for (const auto& h : p->StartWayPoints())
      if (WayPoint* w = h.Get()) candidates.push_back(w);
  // Chosen anew on each arrival, replacing any earlier landing.
  _destinationWayPoint = Utils::GetClosest(GetNode(), candidates);
  if (_destinationWayPoint) return;
  if (!destination)
    engine::log::Error("JumpWayPoint '{}': destination is not set; the chain ends here", GetNode()->Name());
  else
    engine::log::Error("JumpWayPoint '{}': destination platform '{}' has no startWayPoints; the chain ends here",
                       GetNode()->Name(), destination->GetNode()->Name());
}

engine::Routine JumpWayPoint::Execute() {
  WayPoint* landing = _destinationWayPoint.Get();
  WayPointRun* run = Run();
  Player* player = run ? run->RunPlayer() : nullptr;
  // Without a landing or a player the action ends at once instead of holding up the run.
  if (!landing || !player) return Nothing();
  engine::Engine& e = GetEngine();
  if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("jump to {}", landing->GetNode()->Name()));
  return player->JumpTo(landing->GetNode(), jumpEase);
}

// --- battle ------------------------------------------------------------------------------

const std::vector<engine::Handle<WayPointBattle>>& BattleWayPoint::Battles() {
  if (!_battlesFound) {
    // A separate flag, so that a waypoint with no battles is not searched again on every call.
    _battlesFound = true;
    for (WayPointBattle* b : GetNode()->GetComponentsInChildren<WayPointBattle>()) _battles.emplace_back(b);
  }
  return _battles;
}

engine::Routine BattleWayPoint::Execute() { return Fight(this); }

// Static and given a handle, so the suspended routine never relies on a this that may have been
// destroyed.
engine::Routine BattleWayPoint::Fight(engine::Handle<BattleWayPoint> self) {
  if (!self) co_return;
  // Copied, because a reference into the waypoint would dangle if it were destroyed during a wait.
  const std::vector<engine::Handle<WayPointBattle>> battles = self->Battles();
  engine::Engine& e = self->GetEngine();
  for (const engine::Handle<WayPointBattle>& battle : battles) {
    WayPointBattle* b = battle.Get();
    if (!b) continue;
    WayPointRun* run = self ? self->Run() : nullptr;
    if (Player* player = run ? run->RunPlayer() : nullptr) {
      if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("turn to battle {}", b->GetNode()->Name()));
      // The player turns to match the battle's forward direction, not towards its position.
      // Without a player the turn is skipped and the battle still begins.
      co_await player->TurnTowards(engine::LookRotation(b->GetNode()->Forward(), engine::kUp), engine::Ease::OutQuad);
    }
    // Turning can take several frames, so the battle is looked up again before it is used.
    if (!(b = battle.Get())) continue;
    b->BeginBattle();
    if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("battle {} begun", b->GetNode()->Name()));
    auto won = engine::WaitUntil{[battle] {
      WayPointBattle* x = battle.Get();
      // A destroyed battle counts as won; otherwise this wait would never end.
      return !x || x->IsDead();
    }};
    co_await won;
    if (RunTrace::IsOn(e))
      RunTrace::Line(e, fmt::format("battle {} won", battle ? battle->GetNode()->Name() : std::string("(gone)")));
  }
  if (!self) co_return;
  WayPointRun* run = self->Run();
  // With no run left the pause is zero seconds.
  const float pause = run ? run->WaitDurationAfterBattle() : 0.f;
  if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("pause {:.2f} s after the battles", pause));
  co_await engine::WaitForSeconds{pause};
}

void BattleWayPoint::Stop() {
  // If the battles were never looked up, this call finds them first. Only the battles are told to
  // stop; the Fight routine is not touched here.
  for (const auto& h : Battles())
    if (WayPointBattle* b = h.Get()) b->StopBattle();
}

// --- registration ------------------------------------------------------------------------

void WayPoint::Reflect(engine::reflect::TypeBuilder<WayPoint>& t) {
  t.Base<GameListener>().Field<&WayPoint::next>("next");
}
void DefaultWayPoint::Reflect(engine::reflect::TypeBuilder<DefaultWayPoint>& t) { t.Base<WayPoint>(); }
void JumpWayPoint::Reflect(engine::reflect::TypeBuilder<JumpWayPoint>& t) {
  t.Base<WayPoint>().Field<&JumpWayPoint::destination>("destination").Field<&JumpWayPoint::jumpEase>("jumpEase");
}
void BattleWayPoint::Reflect(engine::reflect::TypeBuilder<BattleWayPoint>& t) { t.Base<WayPoint>(); }
void Platform::Reflect(engine::reflect::TypeBuilder<Platform>& t) {
  t.Base<engine::Component>().Field<&Platform::startWayPoints>("startWayPoints");
}

}  // namespace Game
