// The level run: counters reset at load with the player on the start waypoint,
// the current waypoint's notifications, the weapon override by level number, the
// chain carried out on entering the game, kills that win at the last one and pay
// per kill, and the run stopped by a win or a loss.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/flow/level_rig.h"

namespace {

using namespace Game;
using GameState = GameManager::GameState;

// Runs levels built in code and checks them through the shared data assets, the events and the run
// trace. A test lays out waypoints and battles below the detached level root and names the start.
// Load then moves that root into a scene, so the layout has to be complete before it. EnterGame
// switches the state machine to the game, which starts the run. Tracing is turned on after Load,
// and Traced looks for a text anywhere in the lines gathered so far.
class LevelTest : public gametest::LevelRig {
 protected:
  bool Traced(const std::string& what) const {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& l) { return l.find(what) != std::string::npos; });
  }
};

TEST_F(LevelTest, LoadingResetsTheCountersPutsTheStartFirstAndThePlayerOnIt) {
  Platform* ground = AddPlatform("Ground");
  auto* start = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Start", {4, 0, 2}, 90);
  level->startWayPoint = start;
  levelRoot->CreateChild("Enemy")->AddComponent<Enemy>();
  engine::Node* benched = levelRoot->CreateChild("Benched");
  benched->SetActive(false);
  benched->AddComponent<Enemy>();
  // Values as an earlier run might leave them, so that the resets done by the load can be seen.
  enemiesKilled->SetValue(4);
  money->SetValue(12);
  canControlWeapons->SetValue(true);
  std::vector<WayPoint*> announced;
  wayPointChanged->AddOnInvoked(Data::Callback<WayPoint* const&>::Function(
      [](void* out, WayPoint* const& w) { static_cast<std::vector<WayPoint*>*>(out)->push_back(w); }, &announced));

  Load();
  EXPECT_EQ(enemiesKilled->Value(), 0);
  EXPECT_EQ(money->Value(), 0);
  EXPECT_FALSE(canControlWeapons->Value());
  EXPECT_EQ(level->CurrentWayPoint(), start);
  EXPECT_EQ(level->CurrentPlatform(), ground);
  // The start is announced exactly once by the load.
  EXPECT_EQ(announced, (std::vector<WayPoint*>{start}));
  EXPECT_EQ(level->Enemies.size(), 1u);  // active ones only
  EXPECT_EQ(node->Position(), start->GetNode()->Position());
  // Rotations are compared by the angle between them, which allows for rounding that an exact
  // comparison would not.
  EXPECT_LT(engine::AngleBetween(node->Rotation(), start->GetNode()->Rotation()), 0.01f);
  EXPECT_EQ(level->PlayerSpawn(), start->GetNode());
}

TEST_F(LevelTest, SettingTheCurrentWayPointAnnouncesItAndItsPlatformEvenWhenItIsNone) {
  Platform* ground = AddPlatform("Ground");
  auto* a = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "A", {0, 0, 0});
  Load();
  // The listeners are added after Load, so nothing announced while loading gets into this list.
  std::vector<std::string> heard;
  wayPointChanged->AddOnInvoked(Data::Callback<WayPoint* const&>::Function(
      [](void* out, WayPoint* const& w) {
        static_cast<std::vector<std::string>*>(out)->push_back(w ? w->GetNode()->Name() : "none");
      },
      &heard));
  level->CurrentPlatformChanged.AddListener(
      [&](Platform* const& p) { heard.push_back(p ? "platform " + p->GetNode()->Name() : "no platform"); });
  level->SetCurrentWayPoint(a);
  level->SetCurrentWayPoint(nullptr);
  // The order is part of the rule: the waypoint is announced before its platform, and clearing it
  // sends both announcements again with null.
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "platform Ground", "none", "no platform"}));
}

TEST_F(LevelTest, TheWeaponOverrideHoldsUpToItsLevelNumber) {
  struct Case {
    bool overrides;
    int32_t until, counter;
    bool expected;
  };
  // The limit itself is excluded: until 3, counter 2 still overrides and counter 3 does not. A
  // limit of -1 never runs out, 0 excludes even the first level, and with the switch off the limit
  // does not matter.
  const Case cases[] = {{false, 3, 0, false}, {true, 3, 0, true},   {true, 3, 2, true},
                        {true, 3, 3, false},  {true, -1, 40, true}, {true, 0, 0, false}};
  for (const Case& c : cases) {
    level->overrideWeaponTypes = c.overrides;
    level->overrideWeaponTypesUntilLevel = c.until;
    counter->SetValue(c.counter);
    EXPECT_EQ(level->OverrideWeaponTypes(), c.expected) << c.overrides << " until " << c.until << " at " << c.counter;
  }
}

TEST_F(LevelTest, EnteringTheGameCarriesThePlayerAlongTheChainToItsEndAndStaysInTheGame) {
  Platform* ground = AddPlatform("Ground");
  auto* start = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Start", {0, 0, 0});
  auto* a = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "A", {0, 0, 5});
  auto* fork = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Fork", {0, 0, 10});
  auto* left = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Left", {0, 0, 15});
  auto* right = AddWayPoint<DefaultWayPoint>(ground->GetNode(), "Right", {5, 0, 10});
  start->next = {a};
  a->next = {nullptr, fork};   // an empty entry is skipped
  fork->next = {left, right};  // only the first is followed
  level->startWayPoint = start;
  int finished = 0;
  wayPointFinished->AddOnInvoked(Data::Callback<>::Function([](void* n) { ++*static_cast<int*>(n); }, &finished));
  Load();
  TraceRun();
  EnterGame();
  ASSERT_EQ(State(), GameState::Game);
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 65 * 10));

  std::vector<std::string> steps;
  // State changes are traced between the waypoint lines. Those starting with "state" are left out,
  // so the list holds the chain alone.
  for (const std::string& line : Heard())
    if (line.rfind("state", 0) != 0) steps.push_back(line);
  EXPECT_EQ(steps, (std::vector<std::string>{"level Level1 run started at Start", "waypoint Start reached",
                                             "waypoint Start finished", "move to A", "waypoint A reached",
                                             "waypoint A finished", "move to Fork", "waypoint Fork reached",
                                             "waypoint Fork finished", "move to Left", "waypoint Left reached",
                                             "waypoint Left finished", "chain ended"}));
  // Start and A are 5 apart and the rig's speed is 5, so the run takes one second, give or take
  // three steps.
  EXPECT_NEAR(Between("move to A", "waypoint A reached"), 1.f, 3 * kDt);
  EXPECT_EQ(node->Position(), left->GetNode()->Position());
  EXPECT_EQ(level->CurrentWayPoint(), nullptr);
  // Start, A, Fork and Left each finish once; Right is never visited.
  EXPECT_EQ(finished, 4);
  EXPECT_TRUE(canControlWeapons->Value());
  // Reaching the end of the chain is not a win, so the state must still be the game some steps
  // later.
  Step(30);
  EXPECT_EQ(State(), GameState::Game);
}

TEST_F(LevelTest, TheCollidersAreOnWhileAWayPointActsAndOffWhileThePlayerMoves) {
  // A battle waypoint with no battles below it goes on to its pause, which gives a moment when the
  // waypoint is acting and the player stands still.
  auto* start = AddWayPoint<BattleWayPoint>(nullptr, "Start", {0, 0, 0});
  auto* end = AddWayPoint<DefaultWayPoint>(nullptr, "End", {0, 0, 10});
  start->next = {end};
  level->startWayPoint = start;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("pause"); }, 10));
  EXPECT_TRUE(collider->Enabled());
  ASSERT_TRUE(StepUntil([&] { return Traced("move to End"); }, 65));
  // The run to End covers 10 at speed 5, about two seconds, so a few steps in the player is still
  // on the way.
  Step(10);
  EXPECT_FALSE(collider->Enabled());
}

TEST_F(LevelTest, TheLastKillDuringABattleWinsAtOnceAndPaysPerKill) {
  auto* start = AddWayPoint<BattleWayPoint>(nullptr, "Start", {0, 0, 0});
  auto* next = AddWayPoint<DefaultWayPoint>(nullptr, "Next", {0, 0, 10});
  start->next = {next};
  WayPointBattle* battle = AddBattle(start, "Battle", 0, 7);
  level->startWayPoint = start;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("battle Battle begun"); }, 10));
  std::vector<Enemy*> enemies = EnemiesOf(*battle);
  ASSERT_EQ(enemies.size(), 7u);
  // Stops one short of the end, so six of the seven are killed and the battle stays open.
  for (size_t i = 0; i + 1 < enemies.size(); ++i) enemies[i]->Kill();
  Step(5);
  EXPECT_EQ(State(), GameState::Game);
  EXPECT_EQ(enemiesKilled->Value(), 6);
  enemies.back()->Kill();
  EXPECT_EQ(State(), GameState::Win);  // at once, within the kill
  // Seven kills at 3 each make 21, already paid when the last kill returns.
  EXPECT_EQ(money->Value(), 7 * 3);
  EXPECT_FALSE(battle->IsBattling());  // the current waypoint was stopped
  // Long enough for a waypoint that had not been stopped to pause and set off for Next.
  Step(65 * 3);
  EXPECT_FALSE(Traced("pause"));
  EXPECT_FALSE(Traced("move to Next"));
  EXPECT_EQ(node->Position(), start->GetNode()->Position());
}

TEST_F(LevelTest, ALossStopsTheRunWithoutPaying) {
  auto* start = AddWayPoint<BattleWayPoint>(nullptr, "Start", {0, 0, 0});
  WayPointBattle* battle = AddBattle(start, "Battle", 0, 2);
  level->startWayPoint = start;
  Load();
  TraceRun();
  EnterGame();
  ASSERT_TRUE(StepUntil([&] { return Traced("battle Battle begun"); }, 10));
  // One of two enemies falls, so there is a kill that could be paid for when the loss comes.
  EnemiesOf(*battle)[0]->Kill();
  manager->Lose();
  EXPECT_EQ(State(), GameState::Lose);
  EXPECT_FALSE(battle->IsBattling());
  // The kill made before the loss earns nothing, because only a win pays.
  EXPECT_EQ(money->Value(), 0);
  EnemiesOf(*battle)[1]->Kill();  // counted, though the run is over
  EXPECT_EQ(enemiesKilled->Value(), 2);
  Step(65);
  // The second kill leaves the battle without living enemies, but it was stopped by the loss and
  // so does not report a victory.
  EXPECT_FALSE(Traced("battle Battle won"));
}

TEST_F(LevelTest, ALevelWithoutAStartLeavesThePlayerWhereItIsAndRunsNothing) {
  // No start waypoint was set, so the load has nowhere to put the player.
  Load();
  TraceRun();
  EnterGame();
  Step(10);
  EXPECT_EQ(node->Position(), engine::Vec3(0));
  // The run still reports its beginning, with "none" as its start, and then traces neither a
  // waypoint nor an end of the chain.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"level Level1 run started at none"}));
}

}  // namespace
