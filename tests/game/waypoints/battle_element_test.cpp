// Battle elements: activation that dead elements refuse, groups that forward it
// and are dead with their members, and the waypoint battle that is decided by its
// enemies first and by its obstacles only when it has no enemies.
#include <gtest/gtest.h>

#include "game/enemies/enemy.h"
#include "game/waypoints/battle_element.h"
#include "game/waypoints/way_point_battle.h"
#include "tests/game/support/flow_rig.h"

namespace {

using namespace Game;

// Stands in for an obstacle: dead when told so.
class TestObstacle : public BattleElement {
 public:
  // Written directly by the tests, so an element can die between two calls without any event being
  // raised.
  bool dead = false;
  bool IsDead() const override { return dead; }
};
class TestObstacleGroup : public BattleElementGroup<TestObstacle> {};

// What an element's activity events said, in order.
struct ActivityLog {
  // One activity change adds two lines, the event carrying the value and then the one for that
  // value, such as "active" then "true".
  std::vector<std::string> lines;
  // The listeners capture this log, so it must outlive whatever the watched element still raises.
  void Watch(BattleElement* e) {
    e->onActive.AddListener([this](const bool& a) { lines.push_back(a ? "active" : "inactive"); });
    e->onActiveTrue.AddListener([this] { lines.push_back("true"); });
    e->onActiveFalse.AddListener([this] { lines.push_back("false"); });
  }
};

class BattleElementTest : public gametest::FlowRig {
 protected:
  // Initialised while the fixture is being constructed, before any SetUp, so it relies on the base
  // class having made the engine by then.
  engine::Scene* level = engine->Scenes().CreateScene("Level");

  template <class T>
  T* Add(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* n = parent ? parent->CreateChild(name) : level->CreateNode(name);
    return n->AddComponent<T>();
  }
  // Makes one member per flag, in the order given: {false, true} is a living member followed by a
  // dead one. The tests index Elements() by that order.
  TestObstacleGroup* ObstacleGroup(std::initializer_list<bool> dead) {
    auto* group = Add<TestObstacleGroup>("Obstacles");
    for (bool d : dead) Add<TestObstacle>("Obstacle", group->GetNode())->dead = d;
    return group;
  }
  // The living come first: Enemies(1, 1) puts a living enemy at index 0 and a dead one at index 1.
  EnemyGroup* Enemies(int living, int dead) {
    auto* group = Add<EnemyGroup>("Enemies");
    for (int i = 0; i < living + dead; ++i) {
      auto* e = Add<Enemy>("Enemy" + std::to_string(i), group->GetNode());
      if (i >= living) e->Kill();
    }
    return group;
  }
};

TEST_F(BattleElementTest, SetActiveFollowsTheRequestUnlessADeadElementIsAskedToAppear) {
  struct Case {
    bool dead;
    bool ask;
    bool active;
    std::vector<std::string> heard;
  };
  // The third row is the special one: a dead element asked to appear ends inactive and announces
  // that, instead of ignoring the request.
  const Case cases[] = {
      {false, true, true, {"active", "true"}},
      {false, false, false, {"inactive", "false"}},
      {true, true, false, {"inactive", "false"}},
      {true, false, false, {"inactive", "false"}},
  };
  for (const Case& c : cases) {
    auto* e = Add<TestObstacle>("Element");
    e->dead = c.dead;
    // Starting active and then asking for active again shows that SetActive raises its events even
    // when the state stays the same.
    e->SetIsActive(true);
    ActivityLog log;
    log.Watch(e);
    e->SetActive(c.ask);
    EXPECT_EQ(e->IsActive(), c.active) << "dead " << c.dead << ", asked " << c.ask;
    EXPECT_EQ(log.lines, c.heard) << "dead " << c.dead << ", asked " << c.ask;
  }
}

TEST_F(BattleElementTest, AGroupIsActivatedItselfThenEachMemberDecidesForItself) {
  TestObstacleGroup* group = ObstacleGroup({false, true});
  auto& members = group->Elements();
  ASSERT_EQ(members.size(), 2u);
  group->SetActive(true);
  EXPECT_TRUE(group->IsActive());
  EXPECT_TRUE(members[0]->IsActive());
  EXPECT_FALSE(members[1]->IsActive());

  // All dead: the group is redirected to inactive (which asks its members once already)
  // and its members are still asked; each one stays inactive whatever it is asked.
  members[0]->dead = true;
  ActivityLog log;
  log.Watch(members[0].Get());
  // Sets the state without raising events: the log is already listening, and nothing from this
  // call appears in what it is expected to hold.
  members[0]->SetIsActive(true);
  group->SetActive(true);
  EXPECT_FALSE(group->IsActive());
  EXPECT_FALSE(members[0]->IsActive());
  // The first pair comes from the group's redirect to inactive, the second from passing on the
  // original request, which the dead member turns into inactive.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inactive", "false", "inactive", "false"}));
}

TEST_F(BattleElementTest, AGroupIsDeadWhenEveryMemberItFoundIsDeadOrGone) {
  // With no members there is nobody left alive, so an empty group counts as dead.
  EXPECT_TRUE(ObstacleGroup({})->IsDead());
  TestObstacleGroup* group = ObstacleGroup({false, true});
  // Asking also makes the group collect its members, which has to happen before "Late" is added
  // for that node to be left out.
  EXPECT_FALSE(group->IsDead());
  // Members are found once: one added later does not keep the group alive.
  Add<TestObstacle>("Late", group->GetNode());
  engine->DestroyImmediate(group->Elements()[0]->GetNode());
  // The destroyed member keeps its slot, so the size stays 2; IsDead must therefore count an empty
  // slot as dead.
  EXPECT_EQ(group->Elements().size(), 2u);
  EXPECT_TRUE(group->IsDead());
}

TEST_F(BattleElementTest, AWayPointBattleIsDecidedByItsEnemiesThenByItsObstacles) {
  struct Case {
    const char* what;
    int living, dead;  // -1 living: no enemy group
    int obstacles;     // -1: no obstacle group; 0 intact, 1 broken
    bool isDead;
  };
  const Case cases[] = {
      {"neither group", -1, 0, -1, true},
      {"empty enemy group, no obstacles", 0, 0, -1, true},
      {"empty enemy group, intact obstacles", 0, 0, 0, false},
      {"empty enemy group, broken obstacles", 0, 0, 1, true},
      {"living enemies, broken obstacles", 1, 1, 1, false},
      {"dead enemies, intact obstacles", 0, 2, 0, true},
  };
  for (const Case& c : cases) {
    auto* battle = Add<WayPointBattle>("Battle");
    // A count of -1 leaves the reference unset, while 0 and 0 attach a group without members. Both
    // rows without obstacles end dead, but an empty enemy group still lets intact obstacles keep
    // the battle alive.
    if (c.living >= 0) battle->enemies = Enemies(c.living, c.dead);
    // The value 1 becomes a dead obstacle and 0 a living one.
    if (c.obstacles >= 0) battle->obstacles = ObstacleGroup({c.obstacles == 1});
    EXPECT_EQ(battle->IsDead(), c.isDead) << c.what;
  }
}

TEST_F(BattleElementTest, AWayPointBattleIsWonAtTheLastKillWhateverItsObstacles) {
  auto* battle = Add<WayPointBattle>("Battle");
  battle->enemies = Enemies(2, 0);
  battle->obstacles = ObstacleGroup({false});
  std::vector<Enemy*> enemies = EnemiesOf(*battle);
  ASSERT_EQ(enemies.size(), 2u);
  enemies[0]->Kill();
  EXPECT_FALSE(battle->IsDead());
  enemies[1]->Kill();
  // The obstacle is still intact here, so it had no say once there were enemies to decide the
  // battle.
  EXPECT_TRUE(battle->IsDead());
}

TEST_F(BattleElementTest, BeginAndStopMarkTheBattleAndBothGroupsEvenWhenTheEnemiesAreDead) {
  auto* battle = Add<WayPointBattle>("Battle");
  EnemyGroup* enemies = Enemies(0, 2);
  TestObstacleGroup* obstacles = ObstacleGroup({false});
  battle->enemies = enemies;
  battle->obstacles = obstacles;
  // Both enemies are dead, so IsDead is already true, yet beginning must still mark the battle and
  // its groups.
  battle->BeginBattle();
  EXPECT_TRUE(battle->IsBattling());
  EXPECT_TRUE(enemies->IsBattling());
  EXPECT_TRUE(obstacles->IsBattling());
  battle->StopBattle();
  EXPECT_FALSE(battle->IsBattling() || enemies->IsBattling() || obstacles->IsBattling());
}

TEST_F(BattleElementTest, EnteringTheGameShowsTheLivingAndKeepsTheDeadHidden) {
  BuildMain(false);
  auto* battle = Add<WayPointBattle>("Battle");
  EnemyGroup* enemies = Enemies(1, 1);
  battle->enemies = enemies;
  // Nothing here activates the battle directly; entering the game has to reach it, and through it
  // the group and its members.
  manager->OnGameEnter();
  EXPECT_TRUE(battle->IsActive());
  EXPECT_TRUE(enemies->IsActive());
  EXPECT_TRUE(enemies->Elements()[0]->IsActive());
  EXPECT_FALSE(enemies->Elements()[1]->IsActive());
}

TEST_F(BattleElementTest, AnEnemyDiesOnceAndTellsEveryoneListening) {
  auto* enemy = Add<Enemy>("Enemy");
  // Made active first, so that being inactive at the end is the result of the kill.
  enemy->SetActive(true);
  std::vector<Enemy*> heard;
  engine::Connection listening = Enemy::Killed().Connect([&](Enemy* const& e) { heard.push_back(e); });
  enemy->Kill();
  // The second kill must not announce anything: the list below holds the enemy once.
  enemy->Kill();
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_FALSE(enemy->IsActive());
  EXPECT_EQ(heard, (std::vector<Enemy*>{enemy}));
}

}  // namespace
