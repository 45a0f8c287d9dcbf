// Enemies: behaviours chosen by type, the killing hit's deactivation and single
// Killed, the ragdoll switched on once, the count of enemy objects, the battle's
// begin and stop, and an enemy template without its parts reported.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/animation/animator.h"
#include "game/enemies/behaviours/rifle_enemy_behaviour.h"
#include "game/enemies/enemy.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/flow/game_params.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

// A behaviour that writes down what it is told.
class TestBehaviour : public EnemyBehaviour {
 public:
  // Part of the reflected state: a copy made through the registry keeps its type. A copy that lost
  // it would fall back to CloseCombat and not be found when ThrowKnife is asked for.
  EnemyBehaviourType type = EnemyBehaviourType::CloseCombat;
  // The calls in the order they came, so a test can check both what was told and when. Tests clear
  // it to separate a later call from the ones made during set-up.
  std::vector<std::string> heard;
  EnemyBehaviourType Type() const override { return type; }
  static void Reflect(engine::reflect::TypeBuilder<TestBehaviour>& t) {
    t.Base<EnemyBehaviour>().Field<&TestBehaviour::type>("behaviourType");
  }

 protected:
  void OnCurrent() override { heard.push_back("current"); }
  void OnNotCurrent() override { heard.push_back("not current"); }
  void OnBegin() override { heard.push_back("begin"); }
  void OnStop() override { heard.push_back("stop"); }
};

class EnemyTest : public gametest::DamageRig {
 protected:
  // An enemy with a skin holding behaviours of the given types, in order.
  Enemy* MakeEnemy(std::vector<EnemyBehaviourType> behaviours,
                   EnemyBehaviourType start = EnemyBehaviourType::CloseCombat, engine::Node* parent = nullptr) {
    // With a parent the enemy becomes its child, which is how the group test places enemies below
    // the group's node.
    engine::Node* n = parent ? parent->CreateChild("Enemy") : level->CreateNode("Enemy");
    // The node stays inactive while it is put together. On an active node Enemy looks for its
    // parts as soon as it is added, as the test with the bare node shows, and would report them
    // missing.
    n->SetActive(false);
    auto* health = n->AddComponent<Health>();
    // Three points, so the single hit of 5 in the killing test is more than enough.
    health->amount = 3;
    n->AddComponent<Damageable>()->health = health;
    n->AddComponent<engine::NavMeshAgent>();
    n->AddComponent<engine::BoxCollider>();
    n->AddComponent<EnemyRagdollOnKill>();
    auto* e = n->AddComponent<Enemy>();
    // Must be set before the node is activated, because activation chooses the first behaviour
    // and, with overrides in force, the skin that replaces the placed one.
    e->startBehaviour = start;
    engine::Node* skin = n->CreateChild("Skin");
    skin->AddComponent<EnemySkin>();
    // The order of the list matters: SetBehaviour takes the first match, and Behaviour(e, i)
    // counts in the same order.
    for (EnemyBehaviourType t : behaviours) {
      auto* b = skin->AddComponent<TestBehaviour>();
      b->type = t;
      b->SetEnabled(false);
    }
    // Enemy starts up here, with its parts, skin and behaviours all in place.
    n->SetActive(true);
    return e;
  }
  // Looks below the skin the enemy has now, so it doesn't reach behaviours kept on the enemy's own
  // node after a skin swap. The index isn't checked: i must be less than the number of
  // TestBehaviours there.
  static TestBehaviour* Behaviour(Enemy* e, size_t i) {
    return e->Skin()->GetNode()->GetComponentsInChildren<TestBehaviour>(true)[i];
  }
};

TEST_F(EnemyTest, SetBehaviourPicksTheFirstOfTheTypeAndLeavesAllAloneForAnUnknownType) {
  using T = EnemyBehaviourType;
  // Index 0 is of another type, and 1 and 2 both match the start type, so choosing index 1 shows
  // that the first match wins, not the first or last behaviour in the list.
  Enemy* e = MakeEnemy({T::Rifle, T::CloseCombat, T::CloseCombat}, T::CloseCombat);
  EXPECT_EQ(e->CurrentBehaviour(), Behaviour(e, 1));
  EXPECT_EQ(Behaviour(e, 1)->heard, (std::vector<std::string>{"not current", "current"}))
      << "the picked one hears not-current first";
  // The second match is told only that it is not current, so the notice goes to the behaviours
  // that are passed over too.
  EXPECT_EQ(Behaviour(e, 2)->heard, (std::vector<std::string>{"not current"}));

  e->BeginBehaviour();
  // Drops what was heard during start-up and the begin, so an empty list below means SetBehaviour
  // told it nothing.
  Behaviour(e, 1)->heard.clear();
  e->SetBehaviour(T::ThrowKnife);
  EXPECT_EQ(e->CurrentBehaviour(), Behaviour(e, 1));
  EXPECT_TRUE(Behaviour(e, 1)->IsPlaying()) << "nothing changes, not even the playing state";
  EXPECT_TRUE(Behaviour(e, 1)->heard.empty());
}

TEST_F(EnemyTest, AKillingHitStopsTheBehaviourOnceRaisesKilledOnceAndLaysTheSkinDown) {
  Enemy* e = MakeEnemy({EnemyBehaviourType::CloseCombat});
  // Done before the onActive listener is added, so that the recorded activity holds only what the
  // hit causes.
  e->SetActive(true);
  e->BeginBehaviour();
  std::vector<Enemy*> killed;
  // Killed is shared by all enemies and passes the one that died, so comparing the list with {e}
  // checks both the number of signals and the sender.
  engine::Connection listening = Enemy::Killed().Connect([&](Enemy* const& k) { killed.push_back(k); });
  std::vector<bool> activity;
  e->onActive.AddListener([&](const bool& a) { activity.push_back(a); });
  // A hit of 5 against 3 points of health kills at once. The checks below all look at the result
  // of this one call, with no frame stepped in between.
  e->GetDamageable()->Damage(5, {0, 1, 0}, Dealer(sniper));
  EXPECT_EQ(killed, std::vector<Enemy*>{e});
  // The event is raised even when the value doesn't change: three calls give three entries of
  // false.
  EXPECT_EQ(activity, (std::vector<bool>{false, false, false})) << "from the hit, from the ragdoll and from the kill";
  EXPECT_EQ(Behaviour(e, 0)->heard.back(), "stop");
  // The check above proves that stop came last, this one that it came only once, although the
  // enemy is deactivated three times.
  EXPECT_EQ(std::count(Behaviour(e, 0)->heard.begin(), Behaviour(e, 0)->heard.end(), "stop"), 1);
  EXPECT_TRUE(e->IsDead());
  EXPECT_TRUE(e->Skin()->IsInRagdoll());
  EXPECT_FALSE(e->GetNode()->GetComponent<engine::Collider>()->Enabled());

  const engine::Quat fallen = e->Skin()->GetNode()->LocalRotation();
  // A different push from the first, which would show as a changed rotation if the ragdoll took it
  // again.
  e->ActivateRagdoll({}, {0, 0, 5});
  EXPECT_EQ(e->Skin()->GetNode()->LocalRotation(), fallen) << "no second push into the ragdoll";
  e->SetActive(true);
  EXPECT_FALSE(e->IsActive()) << "a dead enemy stays inactive";
}

TEST_F(EnemyTest, TheGroupBeginsLivingEnemiesAndStopsAll) {
  engine::Node* groupNode = level->CreateNode("Enemies");
  Enemy* alive = MakeEnemy({EnemyBehaviourType::CloseCombat}, EnemyBehaviourType::CloseCombat, groupNode);
  Enemy* dead = MakeEnemy({EnemyBehaviourType::CloseCombat}, EnemyBehaviourType::CloseCombat, groupNode);
  // Killed before the group exists, so the group meets an enemy that is already dead.
  dead->Kill();
  // Forgets what start-up and the kill wrote, so the stop expected at the end can only come from
  // the group.
  Behaviour(dead, 0)->heard.clear();
  // Added after both enemies are below the node, so they are there whenever the group gathers
  // them.
  auto* group = groupNode->AddComponent<EnemyGroup>();
  group->BeginBattle();
  EXPECT_TRUE(Behaviour(alive, 0)->IsPlaying());
  EXPECT_FALSE(Behaviour(dead, 0)->IsPlaying());
  group->StopBattle();
  EXPECT_EQ(Behaviour(alive, 0)->heard.back(), "stop");
  // The whole list is compared: a dead enemy gets the group's stop, but no begin came before it.
  EXPECT_EQ(Behaviour(dead, 0)->heard, std::vector<std::string>{"stop"});
}

TEST_F(EnemyTest, AnOverrideForTheStartBehaviourReplacesThePlacedSkinWithACentredCopy) {
  // The skin is a real template read from the content root that the environment names, so the test
  // needs that content to be present.
  engine::AssetDatabase db(engine::AssetDatabase::ContentRootFromEnvironment());
  auto* skin = db.LoadTemplate("templates/skins/RifleSkin_Snow.template.json");
  ASSERT_NE(skin, nullptr);
  auto* params = MakeAsset<GameParams>("GameParams");
  params->overrideEnemies = true;
  params->enemyOverrides.push_back({EnemyBehaviourType::Rifle, skin});
  // Init makes these the current GameParams. It has to come before MakeEnemy, since the skin is
  // chosen when the enemy's node is activated.
  params->Init();
  Enemy* placedKept = MakeEnemy({}, EnemyBehaviourType::ThrowKnife);
  EXPECT_EQ(placedKept->Skin()->GetNode()->Name(), "Skin") << "no override for its behaviour: the placed skin stays";
  Enemy* replaced = MakeEnemy({}, EnemyBehaviourType::Rifle);
  ASSERT_NE(replaced->Skin(), nullptr);
  EXPECT_EQ(replaced->Skin()->GetNode()->Name(), "RifleSkin_Snow");
  EXPECT_NE(replaced->Skin()->ragdoll.Get(), nullptr) << "the character's skin gets the enemy's seam onto its ragdoll";
  EXPECT_EQ(replaced->Skin()->GetNode()->Parent(), replaced->GetNode());
  EXPECT_EQ(replaced->Skin()->GetNode()->LocalPosition(), engine::Vec3(0));
  // The new skin is there at once, but the placed one is counted as gone only after a step.
  Step();
  EXPECT_EQ(replaced->GetNode()->GetComponentsInChildren<EnemySkin>(true).size(), 1u) << "the placed skin is gone";
}

TEST_F(EnemyTest, ABehaviourOnThePlacedSkinSurvivesTheThemesSkinSwap) {
  // Copied through the registry, as every content behaviour is.
  auto& registry = engine::reflect::Registry::Get();
  // The registry is shared by the whole process, so the type is added only if an earlier run of
  // this test hasn't done so.
  if (!registry.Find("TestBehaviour")) engine::reflect::Add<TestBehaviour>(registry, "TestBehaviour");
  ASSERT_TRUE(registry.Finalize());
  engine::AssetDatabase db(engine::AssetDatabase::ContentRootFromEnvironment());
  auto* skin = db.LoadTemplate("templates/skins/RifleSkin_Snow.template.json");
  ASSERT_NE(skin, nullptr);
  auto* params = MakeAsset<GameParams>("GameParams");
  params->overrideEnemies = true;
  params->enemyOverrides.push_back({EnemyBehaviourType::Rifle, skin});
  params->Init();
  // The placed skin holds a rifle behaviour (the new skin has its own) and a knife thrower's.
  Enemy* e = MakeEnemy({EnemyBehaviourType::Rifle, EnemyBehaviourType::ThrowKnife}, EnemyBehaviourType::Rifle);
  // The swap already happened inside MakeEnemy, so the parameters are no longer needed.
  GameParams::SetInstance(nullptr);
  Step();
  ASSERT_EQ(e->Skin()->GetNode()->Name(), "RifleSkin_Snow");
  EXPECT_EQ(e->CurrentBehaviour()->Type(), EnemyBehaviourType::Rifle);
  // Type() alone can't tell the two apart, because the placed TestBehaviour also answers Rifle.
  // The cast shows which one was chosen.
  EXPECT_NE(dynamic_cast<RifleEnemyBehaviour*>(e->CurrentBehaviour()), nullptr) << "the new skin's own rifle behaviour";
  e->SetBehaviour(EnemyBehaviourType::ThrowKnife);
  auto* kept = dynamic_cast<TestBehaviour*>(e->CurrentBehaviour());
  ASSERT_NE(kept, nullptr) << "the thrower's behaviour was lost with the placed skin";
  // The kept behaviour now sits on the enemy's own node, not on the skin, which is why it outlives
  // the placed one.
  EXPECT_EQ(kept->GetNode(), e->GetNode());
  EXPECT_EQ(kept->animator.Get(), e->Skin()->animator.Get()) << "it drives the new skin's animator";
  // Two TestBehaviours went in and one is left: the rifle type is covered by the new skin, the
  // knife type is not.
  EXPECT_EQ(e->GetNode()->GetComponentsInChildren<TestBehaviour>(true).size(), 1u)
      << "the covered rifle one is not kept";
}

TEST_F(EnemyTest, CountFollowsEnemyObjectsDeadOrAlive) {
  // The count is shared by all enemies, so the test measures the difference and doesn't assume
  // that it starts from zero.
  const int before = Enemy::Count();
  Enemy* a = MakeEnemy({});
  MakeEnemy({})->Kill();
  EXPECT_EQ(Enemy::Count(), before + 2);
  // Destroy takes effect with the next step. Of the two counted enemies only the killed one is
  // left, which gives before + 1.
  engine->Destroy(a->GetNode());
  Step();
  EXPECT_EQ(Enemy::Count(), before + 1);
}

TEST_F(EnemyTest, AnEnemyWithoutItsPartsIsReportedAndStillDies) {
  // Opened before the component is added: the node is active, so the reports are written during
  // AddComponent.
  engine::log::Capture log;
  engine::Node* n = level->CreateNode("Bare");
  auto* e = n->AddComponent<Enemy>();
  EXPECT_TRUE(log.Contains("Enemy 'Bare': no Damageable on its node"));
  EXPECT_TRUE(log.Contains("Enemy 'Bare': no NavMeshAgent on its node"));
  e->SetBehaviour(EnemyBehaviourType::Rifle);  // no skin: nothing happens
  int kills = 0;
  engine::Connection listening = Enemy::Killed().Connect([&](Enemy* const&) { ++kills; });
  e->Kill();
  // The second kill of a dead enemy raises nothing, and the first one works even without a
  // Damageable.
  e->Kill();
  EXPECT_EQ(kills, 1);
}

}  // namespace

namespace {

// A walking enemy whose agent makes no headway (here it stands off any navigation mesh, as a
// brute wedged in the snow did) is brought on straight at its walking pace once it has stood
// for the stall time, and stops at its stopping distance, so its battle can end.
TEST_F(EnemyTest, AWalkingEnemyWithoutHeadwayIsBroughtOnStraightToItsDestination) {
  Enemy* e = MakeEnemy({EnemyBehaviourType::CloseCombat});
  e->SetActive(true);
  e->walkSpeed = 2.f;
  e->SetStoppingDistance(1.5f);
  const engine::Vec3 start = e->GetNode()->Position();
  const engine::Vec3 goal = start + engine::Vec3(0, 0, 8);
  e->SetDestination(goal);
  e->SetIsMoving(true);
  // Ten frames short of the stall time at 65 frames a second. The 20 frames that follow end about
  // ten past it, so the change must fall between the two checks.
  engine->StepFrames(int(Enemy::kStallSeconds * 65) - 10, 1.f / 65.f);
  EXPECT_LT(glm::distance(e->GetNode()->Position(), start), 0.05f) << "not before the stall time";
  EXPECT_FALSE(e->IsBeingBroughtOn());
  engine->StepFrames(20, 1.f / 65.f);
  EXPECT_TRUE(e->IsBeingBroughtOn());
  // Five seconds are plenty: the goal is 8 away and the enemy stops 1.5 short of it, so 6.5 units
  // at a speed of 2 take about 3.25 seconds.
  engine->StepFrames(65 * 5, 1.f / 65.f);
  EXPECT_TRUE(e->IsArrivedToDestination(goal));
  EXPECT_NEAR(glm::distance(e->GetNode()->Position(), goal), 1.5f, 0.05f) << "it stops at its stopping distance";
}

}  // namespace
