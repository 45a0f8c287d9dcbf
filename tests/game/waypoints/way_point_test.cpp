// Waypoints: the platform a waypoint belongs to and the platform-change hook, the
// jump waypoint landing on the nearest start waypoint of its destination, and
// the battle waypoint facing each battle in turn, then pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/game/flow/level_rig.h"

namespace {

using namespace Game;

// Records the platforms it is told about.
class WatchingWayPoint : public DefaultWayPoint {
 public:
  std::vector<std::string> heard;
  // A null platform is recorded as "none", so leaving all platforms would show up in the list and
  // not be lost.
  void OnCurrentPlatformChanged(Game::Platform* p) override { heard.push_back(p ? p->GetNode()->Name() : "none"); }
};

class WayPointTest : public gametest::LevelRig {
 protected:
  // Matches any part of a trace line, so a name that is contained in another would match both.
  // TraceRun() has to come before the events looked for.
  bool Traced(const std::string& what) const {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& l) { return l.find(what) != std::string::npos; });
  }
};

TEST_F(WayPointTest, AWayPointBelongsToTheNearestPlatformAboveIt) {
  Platform* outer = AddPlatform("Outer");
  engine::Node* inner = outer->GetNode()->CreateChild("Inner");
  auto* innerPlatform = inner->AddComponent<Platform>();
  // Two platforms stand above this waypoint, Inner and then Outer, with a plain node in between.
  // The search must pass over "Group" and stop at Inner.
  auto* deep = AddWayPoint<DefaultWayPoint>(inner->CreateChild("Group"), "Deep", {0, 0, 0});
  // Without a parent platform the answer is null, not some default.
  auto* loose = AddWayPoint<DefaultWayPoint>(nullptr, "Loose", {0, 0, 0});
  Load();
  EXPECT_EQ(deep->Platform(), innerPlatform);
  EXPECT_EQ(loose->Platform(), nullptr);
}

TEST_F(WayPointTest, TheGameTellsAWayPointTheCurrentPlatformUntilItIsWonOrLost) {
  Platform* ground = AddPlatform("Ground");
  Platform* roof = AddPlatform("Roof");
  auto* watcher = AddWayPoint<WatchingWayPoint>(ground->GetNode(), "Watcher", {0, 0, 0});
  auto* up = AddWayPoint<DefaultWayPoint>(roof->GetNode(), "Up", {0, 0, 0});
  // The start is chosen before Load(), since the load already announces it.
  level->startWayPoint = watcher;
  Load();
  manager->OnGameEnter();
  // The current platform becomes Roof, and the watcher hears of it although it stands on Ground
  // and is no longer the current waypoint.
  level->SetCurrentWayPoint(up);
  manager->OnWinScreen();
  // Returns to Ground after the win, which would add a second "Ground" to the list if the game
  // were still telling waypoints.
  level->SetCurrentWayPoint(watcher);
  EXPECT_EQ(watcher->heard, (std::vector<std::string>{"Ground", "Roof"}));
}

// A waypoint the level did not hand its run to (made after the level) finds the level above it.
TEST_F(WayPointTest, AWayPointMadeAfterItsLevelFindsTheRunAboveIt) {
  Platform* ground = AddPlatform("Ground");
  level->startWayPoint = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Start", {0, 0, 0});
  Load();
  auto* late = ground->GetNode()->CreateChild("Late")->AddComponent<WatchingWayPoint>();
  // The cast turns the level into its WayPointRun base, so that both sides of the comparison are
  // the same pointer type.
  EXPECT_EQ(late->Run(), static_cast<WayPointRun*>(level));
  manager->OnGameEnter();
  EXPECT_EQ(late->heard, (std::vector<std::string>{"Ground"}));
}

TEST_F(WayPointTest, AJumpLandsOnTheDestinationsStartWayPointNearestToIt) {
  Platform* here = AddPlatform("Here");
  Platform* there = AddPlatform("There");
  auto* from = AddWayPoint<JumpWayPoint>(here->GetNode(), "From", {0, 0, 0});
  // Distances from the origin are 9 for Far, about 3.74 for Near (the root of 4 + 1 + 9) and about
  // 5.66 for Other. Near wins by distance, not by its place in the list.
  auto* far = AddWayPoint<DefaultWayPoint>(there->GetNode(), "Far", {0, 0, 9});
  auto* near = AddWayPoint<DefaultWayPoint>(there->GetNode(), "Near", {2, 1, 3});
  auto* other = AddWayPoint<DefaultWayPoint>(there->GetNode(), "Other", {-4, 0, 4});
  // The null entry sits between real ones to show that the search steps over it.
  there->startWayPoints = {far, nullptr, near, other};
  from->destination = there;
  from->next = {other};  // not used by a jump
  Load();
  EXPECT_TRUE(from->GetNext().empty());  // nothing chosen yet
  from->OnReached();
  EXPECT_EQ(from->DestinationWayPoint(), near);
  EXPECT_EQ(from->GetNext(), (std::vector<WayPoint*>{near}));

  there->startWayPoints = {far};
  // Reaching the waypoint again must choose again from the changed list; the earlier choice of
  // Near is not kept.
  from->OnReached();
  EXPECT_EQ(from->GetNext(), (std::vector<WayPoint*>{far}));
}

TEST_F(WayPointTest, AJumpThenMovesOnFromItsLandingWithAMoveOfNoLength) {
  Platform* here = AddPlatform("Here");
  Platform* there = AddPlatform("There");
  auto* from = AddWayPoint<JumpWayPoint>(here->GetNode(), "From", {0, 0, 0});
  auto* landing = AddWayPoint<DefaultWayPoint>(there->GetNode(), "Landing", {0, 1, 5});
  there->startWayPoints = {landing};
  from->destination = there;
  level->startWayPoint = from;
  // With the landing off, the measured time comes down to distance over speed.
  jump->useLand = false;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 65 * 5));
  // The straight distance is the root of 26, about 5.1, which at a speed of 5 takes about 1.02
  // seconds, give or take three frames.
  EXPECT_NEAR(Between("jump to Landing", "waypoint From finished"), glm::length(engine::Vec3(0, 1, 5)) / 5.f, 3 * kDt);
  // No distance left to run: only the turn out of the jump's pitch to the landing's rotation.
  const float pitch = glm::degrees(std::atan2(1.f, 5.f));
  // A rise of 1 over 5 is a pitch of about 11.3 degrees; turned at 90 degrees a second, that takes
  // about 0.13 seconds.
  EXPECT_NEAR(Between("move to Landing", "waypoint Landing reached"), pitch / 90.f, 3 * kDt);
  EXPECT_EQ(level->CurrentPlatform(), nullptr);
  // Compared exactly: the run ends on the landing's own position, not merely near it.
  EXPECT_EQ(node->Position(), landing->GetNode()->Position());
}

TEST_F(WayPointTest, AJumpToAPlatformWithNoStartWayPointEndsTheChainWithAnError) {
  Platform* here = AddPlatform("Here");
  Platform* empty = AddPlatform("Empty");
  auto* from = AddWayPoint<JumpWayPoint>(here->GetNode(), "From", {0, 0, 0});
  from->destination = empty;
  level->startWayPoint = from;
  Load();
  TraceRun();
  // Opened before the game is entered, because the error is logged when the run reaches From and
  // looks for a landing.
  engine::log::Capture capture;
  EnterGame();
  // Ten frames are enough because the chain must end at once, without a jump being played.
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 10));
  EXPECT_TRUE(capture.Contains("JumpWayPoint 'From': destination platform 'Empty' has no startWayPoints",
                               engine::log::Level::Error));
  // Still at the origin, where From stands, so no part of a jump was carried out.
  EXPECT_EQ(node->Position(), engine::Vec3(0));
}

TEST_F(WayPointTest, ABattleWayPointWithNoBattlesWaitsOnlyThePause) {
  // Differs from the half second that the battle test below measures, which shows that the pause
  // is read from the parameters.
  params->waitDurationAfterBattle = 0.75f;
  auto* start = AddWayPoint<BattleWayPoint>(nullptr, "Start", {0, 0, 0});
  level->startWayPoint = start;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 65 * 2));
  // With no battle to face, the whole time between reaching and finishing is the pause.
  EXPECT_NEAR(Between("waypoint Start reached", "waypoint Start finished"), 0.75f, 2 * kDt);
  EXPECT_FALSE(Traced("turn to battle"));
}

TEST_F(WayPointTest, ABattleWayPointFacesEachBattleInTurnAndWaitsUntilItIsWon) {
  auto* start = AddWayPoint<BattleWayPoint>(nullptr, "Start", {0, 0, 0});
  // The arguments after the name are the battle's heading in degrees and its number of living
  // enemies.
  WayPointBattle* right = AddBattle(start, "Right", 90, 1);
  WayPointBattle* behind = AddBattle(start, "Behind", -90, 0);  // already won: faced, begun, passed
  levelRoot->CreateChild("Elsewhere")->AddComponent<Enemy>();   // keeps the level from being won
  level->startWayPoint = start;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("battle Right begun"); }, 65 * 2));
  // The run starts facing 0, so a quarter turn at 90 degrees a second takes one second.
  EXPECT_NEAR(Between("turn to battle Right", "battle Right begun"), 90.f / 90.f, 2 * kDt);
  EXPECT_LT(engine::AngleBetween(node->Rotation(), right->GetNode()->Rotation()), 0.01f);
  EXPECT_TRUE(right->IsBattling());
  // Sixty-five more frames with the enemy alive: the waypoint has to keep waiting and not time
  // out.
  Step(65);
  EXPECT_FALSE(Traced("battle Right won"));
  EnemiesOf(*right)[0]->Kill();
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 65 * 4));
  // The turn starts from the 90 degrees of the first battle, so reaching -90 is 180 degrees and
  // takes two seconds.
  EXPECT_NEAR(Between("turn to battle Behind", "battle Behind begun"), 180.f / 90.f, 2 * kDt);
  // This battle has no living enemy, so it is won within a frame of being begun.
  EXPECT_LE(Between("battle Behind begun", "battle Behind won"), kDt);
  EXPECT_NEAR(Between("battle Behind won", "waypoint Start finished"), 0.5f, 2 * kDt);
  EXPECT_TRUE(behind->IsBattling());  // won battles are not stopped
  // Stopping the waypoint is what ends its battles, including those already won.
  start->Stop();
  EXPECT_FALSE(right->IsBattling() || behind->IsBattling());
}

TEST_F(WayPointTest, TheWayPointEventListenerPassesTheWayPointOn) {
  auto* a = AddWayPoint<DefaultWayPoint>(nullptr, "A", {0, 0, 0});
  auto* listener = levelRoot->AddComponent<WayPointScriptableEventListener>();
  // The event is set before Load(), so the listener also hears what the load itself announces.
  listener->m_event = wayPointChanged;
  std::vector<WayPoint*> heard;
  listener->onRaised.AddListener([&](WayPoint* const& w) { heard.push_back(w); });
  Load();
  level->SetCurrentWayPoint(a);
  EXPECT_EQ(heard, (std::vector<WayPoint*>{nullptr, a}));  // the load announced "no start" first
}

}  // namespace
