// The first level's chain on the real content, headless: after the level loads
// the player stands on the start waypoint; entering the game carries it along the
// chain; with no enemies the chain ends and the game stays in the game state. The
// trace's timings are checked against what the course and the player's settings
// imply: runs take distance over speed, turns angle over turn speed, jumps
// distance over jump speed, landings the bounce and the turn out of the jump's
// pitch, battle waypoints the pause after their battles.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/navigation/nav_mesh_surface.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_manager.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/game.h"
#include "game/player/fpv_controller.h"
#include "game/player/player.h"
#include "game/player/states/land_state.h"
#include "game/waypoints/way_point.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;

constexpr float kRunDt = 1.f / 65.f;
constexpr float kSlack = 4 * kRunDt;

class LevelRunOnContent : public testgame::ShippedGame<> {
 protected:
  LevelRunOnContent() : ShippedGame("run") {
    Boot();
    EnableRunTrace(*engine, TraceSink());
  }

  // Game seconds from the first line with `a` (at or after `from`) to the first line with `b` after it.
  float Between(const std::string& a, const std::string& b) {
    float ta = -1;
    for (size_t i = cursor; i < trace.size(); ++i) {
      const float t = std::stof(trace[i].substr(trace[i].find("t=") + 2));
      if (ta < 0) {
        if (trace[i].find(a) != std::string::npos) ta = t;
      } else if (trace[i].find(b) != std::string::npos) {
        cursor = i;
        return t - ta;
      }
    }
    ADD_FAILURE() << "no '" << a << "' followed by '" << b << "' in the trace";
    return -1;
  }
  engine::Node* Find(const std::string& name) const {
    engine::Scene* level = engine->Scenes().FindScene("Level1");
    engine::Node* n = level ? level->Find(name) : nullptr;
    EXPECT_TRUE(n) << "no node '" << name << "' in Level1";
    return n;
  }
  float Distance(const std::string& a, const std::string& b) const {
    return glm::length(Find(b)->Position() - Find(a)->Position());
  }
  static engine::Quat Facing(const engine::Node* n) { return engine::LookRotation(n->Forward(), engine::kUp); }
  // The pitch a jump leaves the body with: it faced its landing point, which the landing's rotation does not.
  float JumpPitch(const std::string& from, const std::string& to) const {
    const engine::Vec3 dir = glm::normalize(Find(to)->Position() - Find(from)->Position());
    return engine::AngleBetween(engine::LookRotation(dir, engine::kUp), Find(to)->Rotation());
  }

  size_t cursor = 0;
};

TEST_F(LevelRunOnContent, TheFirstLevelsChainCarriesThePlayerToItsEndOnTheCoursesTimings) {
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }, 400));
  // The course's timings without its fights: the enemies leave before the game starts,
  // so every battle is over as soon as it begins.
  for (Enemy* e : Level::Current()->GetNode()->GetComponentsInChildren<Enemy>(true)) engine->Destroy(e->GetNode());
  engine->Step(kRunDt);
  Player* player = Player::Instance();
  ASSERT_TRUE(player);
  FPVController* controller = player->controller.Get();
  ASSERT_TRUE(controller);
  Level* level = Level::Current();
  ASSERT_TRUE(level->startWayPoint);
  engine::Node* start = Find("A_Start");
  EXPECT_EQ(level->startWayPoint->GetNode(), start);
  EXPECT_EQ(player->Position(), start->Position());
  EXPECT_LT(engine::AngleBetween(player->GetNode()->Rotation(), start->Rotation()), 0.01f);
  EXPECT_EQ(GameManager::Instance()->State(), GameManager::GameState::Menu);
  // The level built its navigation data from the platforms at its creation.
  auto* surface = level->GetNode()->GetComponent<engine::NavMeshSurface>();
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->HasData());

  auto* touching = db->Load<Data::BoolScriptableData>("data/bank.json#isTouchingScreen");
  touching->SetValue(true);  // tap to play
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Game; }, 5));
  touching->SetValue(false);
  ASSERT_TRUE(StepUntil([&] { return Traced("chain ended"); }, 65 * 40)) << ::testing::PrintToString(trace);

  const float speed = controller->speed, turnSpeed = controller->turnSpeed, jumpSpeed = controller->jumpSpeed;
  const float pause = GameParams::Instance()->WaitDurationAfterBattle();
  auto* land = static_cast<FPVControllerStates::LandState*>(controller->StateComponent(FPVState::Land));
  const float bounce = land->bounceHeadDuration;

  // Platform A: two runs, a battle waypoint with two battles, a run to the jump.
  EXPECT_NEAR(Between("move to A_Run", "waypoint A_Run reached"), Distance("A_Start", "A_Run") / speed, kSlack);
  EXPECT_NEAR(Between("move to A_Battle", "waypoint A_Battle reached"), Distance("A_Run", "A_Battle") / speed, kSlack);
  engine::Node* b1a = Find("Battle1a");
  engine::Node* b1b = Find("Battle1b");
  EXPECT_NEAR(Between("turn to battle Battle1a", "battle Battle1a begun"),
              engine::AngleBetween(Find("A_Battle")->Rotation(), Facing(b1a)) / turnSpeed, kSlack);
  EXPECT_NEAR(Between("turn to battle Battle1b", "battle Battle1b begun"),
              engine::AngleBetween(Facing(b1a), Facing(b1b)) / turnSpeed, kSlack);
  EXPECT_NEAR(Between("battle Battle1b won", "waypoint A_Battle finished"), pause, kSlack);
  EXPECT_NEAR(Between("move to A_Jump", "waypoint A_Jump reached"), Distance("A_Battle", "A_Jump") / speed, kSlack);

  // The jump to platform B lands on its nearer start waypoint, with the bounce and the turn out of the pitch.
  EXPECT_NEAR(Between("jump to B_Land", "state Land entered"), Distance("A_Jump", "B_Land") / jumpSpeed, kSlack);
  EXPECT_NEAR(Between("state Land entered", "waypoint A_Jump finished"),
              bounce + JumpPitch("A_Jump", "B_Land") / turnSpeed, kSlack);
  EXPECT_LE(Between("move to B_Land", "waypoint B_Land reached"), 2 * kRunDt);
  EXPECT_NEAR(Between("move to B_Battle", "waypoint B_Battle reached"), Distance("B_Land", "B_Battle") / speed, kSlack);
  engine::Node* b2a = Find("Battle2a");
  engine::Node* b2b = Find("Battle2b");
  EXPECT_NEAR(Between("turn to battle Battle2a", "battle Battle2a begun"),
              engine::AngleBetween(Find("B_Battle")->Rotation(), Facing(b2a)) / turnSpeed, kSlack);
  EXPECT_NEAR(Between("turn to battle Battle2b", "battle Battle2b begun"),
              engine::AngleBetween(Facing(b2a), Facing(b2b)) / turnSpeed, kSlack);
  EXPECT_NEAR(Between("battle Battle2b won", "waypoint B_Battle finished"), pause, kSlack);
  EXPECT_NEAR(Between("move to B_Jump", "waypoint B_Jump reached"), Distance("B_Battle", "B_Jump") / speed, kSlack);

  // The jump down to platform C, and the last run.
  EXPECT_NEAR(Between("jump to C_Land", "state Land entered"), Distance("B_Jump", "C_Land") / jumpSpeed, kSlack);
  EXPECT_NEAR(Between("state Land entered", "waypoint B_Jump finished"),
              bounce + JumpPitch("B_Jump", "C_Land") / turnSpeed, kSlack);
  EXPECT_LE(Between("move to C_Land", "waypoint C_Land reached"), 2 * kRunDt);
  EXPECT_NEAR(Between("move to C_End", "waypoint C_End reached"), Distance("C_Land", "C_End") / speed, kSlack);
  Between("waypoint C_End finished", "chain ended");

  EXPECT_EQ(player->Position(), Find("C_End")->Position());
  EXPECT_EQ(level->CurrentWayPoint(), nullptr);
  EXPECT_FALSE(Traced("B_LandFar"));
  engine->StepFrames(65, kRunDt);
  EXPECT_EQ(GameManager::Instance()->State(), GameManager::GameState::Game);
  EXPECT_EQ(controller->State(), FPVState::Idle);
}

}  // namespace
