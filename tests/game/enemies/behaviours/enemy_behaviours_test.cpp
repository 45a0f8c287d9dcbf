// Enemy behaviours on the real enemy templates and controllers: the rifleman's wait
// with its gauge, its first shot and the shots after it at the rifle's rate, the wait
// restarted by a flinch, the hand letting go only when it dies; the brute's charge from
// a standstill next to the player, its strike raising the loss, a kill during the
// charge preventing it, and a brute without an agent reported, not stuck.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/ik.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/enemies/behaviours/close_combat_enemy_behaviour.h"
#include "game/enemies/behaviours/enemy_behaviour_helpers.h"
#include "game/enemies/behaviours/rifle_enemy_behaviour.h"
#include "game/enemies/behaviours/throwable_weapon_enemy_behaviour.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;
// Plays enemy behaviours from the game's own templates in simulated time, at 65 steps a second.
// Spawn loads, places and activates an enemy; a test then fetches its behaviour by type, attaches
// a counter to shots or strikes, calls BeginBehaviour and steps the engine while reading the
// gauge, the IK weights and the animator's state. The player's position is a shared asset, set
// before the battle begins. Seconds are turned into whole steps by truncation, so the time checks
// leave some tolerance.
constexpr float kBehaviourDt = 1.f / 65.f;

class EnemyBehaviours : public gametest::GameTest {
 protected:
  Enemy* Spawn(const std::string& path, engine::Vec3 at) {
    std::vector<engine::LoadError> errors;
    engine::Template* t = db.LoadTemplate(path, &errors);
    // Load errors fail the test even when a template still comes back, so a broken asset shows up
    // by its own message.
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (!t) return nullptr;
    engine::InstantiateDef def;
    def.scene = level;
    engine::Node* n = engine::Instantiate(*t, def);
    n->SetPosition(at);
    // The Enemy component is looked up on the template's root node.
    Enemy* e = n->GetComponent<Enemy>();
    e->SetActive(true);
    return e;
  }
  template <class T>
  T* Behaviour(Enemy* e) {
    // Null when the enemy picked another kind of behaviour, hence the null checks in the tests.
    return dynamic_cast<T*>(e->CurrentBehaviour());
  }
  static bool InState(Enemy* e, const char* s) {
    // Qualified in full because inside this fixture the plain name EnemyBehaviours means the
    // fixture class itself.
    return Game::EnemyBehaviours::IsInState(e->Skin()->animator.Get(), s);
  }
  // Polls before each step and once more after the last, so a condition met by the final step
  // still counts. Since done runs once per step, a test can also add up time inside it, as the
  // flinch and charge tests do.
  bool StepUntilSeconds(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kBehaviourDt); ++i) {
      if (done()) return true;
      engine->Step(kBehaviourDt);
    }
    return done();
  }

  // Declared before player, which is loaded through it. The templates come from the same database,
  // so a value set by a test is set on the asset loaded alongside them.
  engine::AssetDatabase db{engine::AssetDatabase::ContentRootFromEnvironment()};
  engine::Scene* level = engine->Scenes().CreateScene("Level");
  Data::Vector3ScriptableData* player = db.Load<Data::Vector3ScriptableData>("data/player.json#playerPosition");
};

TEST_F(EnemyBehaviours, TheRiflemanWaitsItsDelayWithTheGaugeFillingThenFiresAtTheRiflesRate) {
  player->SetValue({0, 0, 8});
  Enemy* e = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  auto* rifle = Behaviour<RifleEnemyBehaviour>(e);
  ASSERT_NE(rifle, nullptr);
  ASSERT_TRUE(rifle->rifleWeapon);
  int shots = 0;
  std::vector<float> at;
  rifle->rifleWeapon->onFire.AddListener([&] {
    ++shots;
    at.push_back(engine->GetTime().time);
  });
  e->BeginBehaviour();
  // Half of the 8 s delay: late enough for the gauge and the aim to be up, too early for a shot.
  engine->StepFrames(static_cast<int>(4.f / kBehaviourDt), kBehaviourDt);
  EXPECT_TRUE(e->reactionTime->ActiveSelf()) << "the gauge shows while it waits";
  EXPECT_NEAR(rifle->CurrentDelay(), 4.f, 0.05f);
  EXPECT_EQ(shots, 0);
  EXPECT_NEAR(rifle->IKWeight(), 1.f, 1e-4f) << "the aim blends in at the battle's start";

  ASSERT_TRUE(StepUntilSeconds([&] { return shots > 0; }, 4.5f)) << "the first shot comes after 8 s";
  engine->StepFrames(20, kBehaviourDt);
  EXPECT_TRUE(rifle->IsShooting());
  EXPECT_FALSE(e->reactionTime->ActiveSelf()) << "no gauge once it shoots";
  // From then on every return to idle fires as soon as the rifle's rate allows (1.5 s).
  engine->StepFrames(static_cast<int>(4.6f / kBehaviourDt), kBehaviourDt);
  // About 4.9 s pass after the first shot, 20 steps and then 4.6 s. At 1.5 s apart, shots fall
  // near 0, 1.5, 3 and 4.5 s, which makes 4; a fifth could not come before 6 s.
  ASSERT_EQ(shots, 4) << ::testing::PrintToString(at);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 1.5f - 1e-3f) << "one shot per pass, at the rate";
}

TEST_F(EnemyBehaviours, AMovingRiflemanWaitsAndFiresToo) {
  player->SetValue({0, 0, 8});
  Enemy* e = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  auto* rifle = Behaviour<RifleEnemyBehaviour>(e);
  ASSERT_NE(rifle, nullptr);
  int shots = 0;
  rifle->rifleWeapon->onFire.AddListener([&] { ++shots; });
  e->BeginBehaviour();
  // Carried sideways at its walking speed all along: its animator walks or strafes.
  bool moved = false;
  for (int i = 0; i < static_cast<int>(11.f / kBehaviourDt); ++i) {
    // Moved by hand on each step, 0.6 units a second, so the walk does not depend on a path being
    // found.
    e->GetNode()->SetPosition(e->GetNode()->Position() + engine::Vec3(0.6f * kBehaviourDt, 0, 0));
    engine->Step(kBehaviourDt);
    moved = moved || InState(e, "Walk") || InState(e, "Strafe");
  }
  EXPECT_TRUE(moved) << "the fixture never got the rifleman walking";
  // The first shot is due after 8 s and the next 1.5 s later, so two fit into the 11 s.
  EXPECT_GE(shots, 2) << "the wait counts down while it moves, and the rifle fires at its rate";
}

TEST_F(EnemyBehaviours, AFlinchDuringTheWaitEmptiesTheGaugeAndRestartsTheFullDelay) {
  player->SetValue({0, 0, 8});
  Enemy* e = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  auto* rifle = Behaviour<RifleEnemyBehaviour>(e);
  ASSERT_NE(rifle, nullptr);
  int shots = 0;
  rifle->rifleWeapon->onFire.AddListener([&] { ++shots; });
  e->BeginBehaviour();
  // 6 of the 8 s are used up, so a wait that merely paused would need just 2 more.
  engine->StepFrames(static_cast<int>(6.f / kBehaviourDt), kBehaviourDt);
  e->TriggerHit();
  ASSERT_TRUE(StepUntilSeconds([&] { return InState(e, "Hit"); }, 0.5f));
  // One more step lets the behaviour notice the Hit state that the animator has just entered.
  engine->Step(kBehaviourDt);
  EXPECT_EQ(rifle->CurrentDelay(), 0.f);
  EXPECT_FALSE(e->reactionTime->ActiveSelf());
  ASSERT_TRUE(StepUntilSeconds([&] { return InState(e, "Idle"); }, 3.f));
  float idleAgain = 0;
  ASSERT_TRUE(StepUntilSeconds(
      [&] {
        // Adds one step per poll, and the first poll comes before any step, so the sum may run one
        // step long; the 7.9 s limit below also leaves room for rounding.
        idleAgain += kBehaviourDt;
        return shots > 0;
      },
      10.f));
  EXPECT_GT(idleAgain, 7.9f) << "the whole delay again, not the 2 s left";
}

TEST_F(EnemyBehaviours, ARiflemanWaitingForItsBattleHoldsItsRifleWithBothHands) {
  Enemy* e = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  // The battle has not begun: BeginBehaviour is not called, so the grip has to come from the
  // waiting enemy itself.
  engine->StepFrames(30, kBehaviourDt);
  EXPECT_NEAR(Behaviour<RifleEnemyBehaviour>(e)->LeftHandIkWeight(), 1.f, 1e-4f) << "picked again, it let go";
}

TEST_F(EnemyBehaviours, ARiflemanStoppedAliveKeepsItsHandOnTheRifleAndLetsGoWhenItDies) {
  // Both riflemen run through the same steps and differ only in how they end, by StopBehaviour or
  // by Kill.
  Enemy* alive = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  Enemy* dying = Spawn("templates/enemies/RifleEnemy.template.json", {3, 0, 0});
  alive->BeginBehaviour();
  dying->BeginBehaviour();
  engine->StepFrames(30, kBehaviourDt);
  alive->StopBehaviour();
  dying->Kill();
  engine->StepFrames(30, kBehaviourDt);
  EXPECT_NEAR(Behaviour<RifleEnemyBehaviour>(alive)->LeftHandIkWeight(), 1.f, 1e-4f);
  EXPECT_NEAR(Behaviour<RifleEnemyBehaviour>(dying)->LeftHandIkWeight(), 0.f, 1e-4f);
  // The stopped rifleman gives up its aim but keeps its grip: the two weights are separate.
  EXPECT_NEAR(Behaviour<RifleEnemyBehaviour>(alive)->IKWeight(), 0.f, 1e-4f);
}

TEST_F(EnemyBehaviours, ABruteNextToThePlayerChargesAtOnceForItsDurationThenItsStrikeRaisesTheLoss) {
  auto* struck = db.Load<Data::ScriptableEvent<void>>("data/combat.json#onPlayerStruck");
  ASSERT_NE(struck, nullptr);
  int strikes = 0;
  // The callback counts through a pointer to strikes, so the counter has to outlive the
  // subscription.
  auto sub = struck->SubscribeOnInvoked(Data::Callback<>::Function([](void* c) { ++*static_cast<int*>(c); }, &strikes));
  // One unit away is already within reach, so the brute has nothing to walk before it charges.
  player->SetValue({0, 0, 1});
  Enemy* e = Spawn("templates/enemies/CloseCombatEnemy.template.json", {0, 0, 0});
  auto* brute = Behaviour<CloseCombatEnemyBehaviour>(e);
  ASSERT_NE(brute, nullptr);
  e->BeginBehaviour();
  EXPECT_TRUE(e->IsMoving());
  ASSERT_TRUE(StepUntilSeconds([&] { return InState(e, "Charge"); }, 0.5f)) << "within the stopping distance: no walk";
  engine->Step(kBehaviourDt);
  EXPECT_TRUE(e->reactionTime->ActiveSelf()) << "the gauge fills over the charge";
  float charged = 0;
  // Sums the steps spent in the Charge state and stops at the first poll outside it, which
  // measures the charge's length.
  ASSERT_TRUE(StepUntilSeconds(
      [&] {
        charged += kBehaviourDt;
        return !InState(e, "Charge");
      },
      3.f));
  EXPECT_NEAR(charged, 2.f, 0.2f);
  ASSERT_TRUE(StepUntilSeconds([&] { return strikes > 0; }, 1.f)) << "the release's strike";
  EXPECT_EQ(strikes, 1);
}

TEST_F(EnemyBehaviours, ABruteKilledDuringItsChargeNeverStrikes) {
  auto* struck = db.Load<Data::ScriptableEvent<void>>("data/combat.json#onPlayerStruck");
  int strikes = 0;
  auto sub = struck->SubscribeOnInvoked(Data::Callback<>::Function([](void* c) { ++*static_cast<int*>(c); }, &strikes));
  player->SetValue({0, 0, 1});
  Enemy* e = Spawn("templates/enemies/CloseCombatEnemy.template.json", {0, 0, 0});
  e->BeginBehaviour();
  // 1.5 s lands inside the 2 s charge; the state check below confirms it before the kill.
  engine->StepFrames(static_cast<int>(1.5f / kBehaviourDt), kBehaviourDt);
  ASSERT_TRUE(InState(e, "Charge"));
  e->Kill();
  // Longer than the rest of the charge and the strike that would have followed.
  engine->StepFrames(static_cast<int>(3.f / kBehaviourDt), kBehaviourDt);
  EXPECT_EQ(strikes, 0);
  EXPECT_FALSE(e->CurrentBehaviour()->IsPlaying());
}

TEST_F(EnemyBehaviours, ABruteWithoutANavigationAgentIsReportedAndStillChargesWhenThePlayerIsNear) {
  player->SetValue({0, 0, 1});
  std::vector<engine::LoadError> errors;
  engine::Template* t = db.LoadTemplate("templates/enemies/CloseCombatEnemy.template.json", &errors);
  ASSERT_NE(t, nullptr);
  engine::InstantiateDef def;
  def.scene = level;
  engine::log::Capture log;
  engine::Node* n = engine::Instantiate(*t, def);
  // Switched off while its agent is removed, so that the enemy wakes again without one.
  n->SetActive(false);
  engine->Destroy(n->GetComponent<engine::NavMeshAgent>());
  // Gives the destruction a step to take effect before the node is activated again.
  engine->Step(kBehaviourDt);
  n->SetActive(true);
  Enemy* e = n->GetComponent<Enemy>();
  e->SetActive(true);
  e->BeginBehaviour();
  EXPECT_TRUE(log.Contains("no navigation agent"));
  EXPECT_TRUE(StepUntilSeconds([&] { return InState(e, "Charge"); }, 0.5f));
}

TEST_F(EnemyBehaviours, TheThrowerWaitsThenItsKnifeHurtsThePlayersHitVolume) {
  player->SetValue({0, 0, 6});
  auto* eyes = db.Load<Data::FloatScriptableData>("data/player.json#playerEyesLevel");
  // The eye level lies inside the player's capsule, which reaches from 0 to 1.8 above the node.
  eyes->SetValue(1.65f);
  engine::Node* body = level->CreateNode("Player");
  body->SetActive(false);
  body->SetPosition({0, 0, 6});
  auto* health = body->AddComponent<Health>();
  health->amount = 5;
  auto* hitVolume = body->AddComponent<Damageable>();
  // No weakness modifier is added, so a knife's damage arrives unreduced.
  hitVolume->health = health;
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  body->SetActive(true);

  Enemy* e = Spawn("templates/enemies/ThrowerEnemy.template.json", {0, 0, 0});
  auto* thrower = Behaviour<ThrowableWeaponEnemyBehaviour>(e);
  ASSERT_NE(thrower, nullptr);
  ASSERT_TRUE(thrower->weapon);
  e->BeginBehaviour();
  // Half a second short of the delay: the gauge is still up and the player unhurt.
  engine->StepFrames(static_cast<int>(7.5f / kBehaviourDt), kBehaviourDt);
  EXPECT_TRUE(e->reactionTime->ActiveSelf());
  EXPECT_EQ(hitVolume->Life(), 5);
  // The 4 s allow for the rest of the wait, the throw and the knife's flight. Each knife takes 1
  // life, from 5 to 4 and then below 4.
  ASSERT_TRUE(StepUntilSeconds([&] { return hitVolume->Life() < 5; }, 4.f)) << "the first knife after 8 s";
  EXPECT_EQ(hitVolume->Life(), 4);
  ASSERT_TRUE(StepUntilSeconds([&] { return hitVolume->Life() < 4; }, 4.f)) << "and another once it can throw again";
}

}  // namespace

#include "engine/physics/rigidbody.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/weapons/close_combat_weapon.h"

namespace {

using namespace Game;

// A blade swept into a real enemy kills it on contact and its ragdoll flies away from
// the blade (the close-combat effect's push against the contact normal).
TEST_F(EnemyBehaviours, ABladeSweptIntoAnEnemyKillsItOnContactAndThrowsItsRagdollAway) {
  player->SetValue({0, 0, -6});
  Enemy* e = Spawn("templates/enemies/RifleEnemy.template.json", {0, 0, 0});
  engine::Node* blade = level->CreateNode("Sword");
  blade->SetActive(false);
  // Starts 1.5 in front of the enemy on its -z side, at body height, so the sweep towards +z has
  // to pass through it.
  blade->SetPosition({0, 1.2f, -1.5f});
  auto* body = blade->AddComponent<engine::Rigidbody>();
  // Kinematic, so the blade goes exactly where the loop puts it and neither gravity nor the
  // contact deflects it.
  body->isKinematic = true;
  body->useGravity = false;
  blade->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.1f, 0.8f};
  auto* sword = blade->AddComponent<SwordWeapon>();
  sword->data.power = 10;
  blade->SetActive(true);
  engine->StepFrames(3, kBehaviourDt);
  // At most 40 steps of 0.05, 2 units in all, which carries the blade from -1.5 to 0.5, past the
  // enemy at 0. The loop ends at the kill.
  for (int i = 0; i < 40 && !e->IsDead(); ++i) {
    blade->SetPosition(blade->Position() + engine::Vec3(0, 0, 0.05f));
    engine->Step(kBehaviourDt);
  }
  ASSERT_TRUE(e->IsDead()) << "killed by the touch";
  ASSERT_TRUE(e->Skin()->IsInRagdoll());
  // A few steps let the push show up as velocity of the ragdoll's bodies.
  engine->StepFrames(6, kBehaviourDt);
  Ragdoll* r = e->Skin()->ragdoll.Get();
  ASSERT_NE(r, nullptr);
  engine::Vec3 v(0);
  // Sums over the parts that have a body, so a single limb swinging back does not decide the
  // result; the 1.0 below is a limit for the sum, not for each part.
  for (auto& part : r->parts)
    if (engine::Rigidbody* b = part.body.Get()) v += b->velocity;
  EXPECT_GT(v.z, 1.f) << "pushed along the blade's sweep, away from it";
}

}  // namespace
