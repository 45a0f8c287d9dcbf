// Pools: naming and reuse, the capacity limit and its error text, releasing twice,
// objects that never came from a pool, and particle effects that go back on time.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/reflect/builder.h"
#include "game/foundation/pooling/particles.h"
#include "game/foundation/pooling/pooling.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Pooling;

// Checks that pools hand out, take back and limit copies of a template node. A static Get on the
// component type finds or makes the pool for the template, Return or PoolRegistry::Release gives
// the instance back, and the pool's counts show where it went. The component type must be in the
// reflection registry before the first Get, so the suite registers it once, ahead of the tests.
class Shot : public Poolable<Shot> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Shot>& t) { t.Base<PoolableComponent>(); }
};

class PoolingTest : public gametest::GameTest {
 protected:
  static void SetUpTestSuite() {
    GameTest::SetUpTestSuite();
    // Pools copy their instances through the registry.
    static bool registered = false;
    // The registry is shared by the whole process, so the type is added a single time even if the
    // suite is set up again, as when the tests are repeated in one run.
    if (!registered) {
      registered = true;
      engine::reflect::Add<Shot>(engine::reflect::Registry::Get(), "TestShot");
      ASSERT_TRUE(engine::reflect::Registry::Get().Finalize());
    }
  }
  engine::Scene* level = engine->Scenes().CreateScene("Level");
  // The template is owned here and sits in no scene. Its reference is also what PoolRegistry::Find
  // uses to look up the pool.
  std::unique_ptr<engine::Node> shot = MakeTemplate<Shot>("Shot");

  template <class T>
  static std::unique_ptr<engine::Node> MakeTemplate(const std::string& name) {
    auto n = std::make_unique<engine::Node>(name);
    n->AddComponent<T>();
    return n;
  }
};

TEST_F(PoolingTest, TheFirstGetMakesANamedPoolAndAReturnedInstanceIsHandedOutAgain) {
  Shot* a = Shot::Get(*shot, {1, 0, 0}, engine::Quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetNode()->Name(), "Shot_0");
  PoolManager* pool = PoolRegistry::Find(*shot);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetNode()->Name(), "Shot Pool");
  EXPECT_EQ(a->poolRoot.Get(), pool->GetNode());

  Shot* b = Shot::Get(*shot, {}, engine::Quat(1, 0, 0, 0));
  EXPECT_NE(a, b) << "a handed-out instance is never handed out twice";
  EXPECT_EQ(b->GetNode()->Name(), "Shot_1");

  a->Return();
  EXPECT_FALSE(a->GetNode()->ActiveSelf());
  Shot* c = Shot::Get(*shot, {0, 5, 0}, engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(c, a);
  EXPECT_TRUE(c->GetNode()->ActiveSelf());
  EXPECT_EQ(c->GetNode()->Position(), engine::Vec3(0, 5, 0));
  // Three gets made only two instances, because the third one reused the returned Shot_0.
  EXPECT_EQ(pool->TotalCount(), 2u);
}

TEST_F(PoolingTest, AFullPoolLogsTheFixedTextAndHandsOutNothing) {
  engine::Node* holder = level->CreateNode("Pool");
  // Inactive until the template, preload and capacity are set, because the pool fills when it
  // becomes active: 5 asked for, 2 allowed, 2 made.
  holder->SetActive(false);
  auto* pool = holder->AddComponent<PoolManager>();
  pool->SetTemplateNode(shot.get());
  pool->preload = 5;
  pool->capacity = 2;
  holder->SetActive(true);
  EXPECT_EQ(pool->ReleasedCount(), 2u) << "preload is capped by the capacity";
  ASSERT_NE(Shot::Get(*shot, {}, engine::Quat(1, 0, 0, 0)), nullptr);
  ASSERT_NE(Shot::Get(*shot, {}, engine::Quat(1, 0, 0, 0)), nullptr);
  engine::log::Capture log;
  EXPECT_EQ(Shot::Get(*shot, {}, engine::Quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(log.Contains("Not enough capacity in pool to instantiate : Shot"));
}

TEST_F(PoolingTest, ReleasingTwiceTellsTwiceButKeepsOneFreeEntry) {
  Shot* a = Shot::Get(*shot, {}, engine::Quat(1, 0, 0, 0));
  int released = 0;
  a->onReleased.AddListener([&] { ++released; });
  a->Return();
  a->Return();
  // Listeners hear both returns, but the free list gains one entry. With two, the same instance
  // could be handed out to two callers.
  EXPECT_EQ(released, 2);
  EXPECT_EQ(PoolRegistry::Find(*shot)->ReleasedCount(), 1u);
  EXPECT_EQ(PoolRegistry::Find(*shot)->SpawnedCount(), 0u);
}

TEST_F(PoolingTest, AnObjectThatNeverCameFromAPoolIsLeftAlone) {
  engine::Node* loose = level->CreateNode("Loose");
  loose->AddComponent<Shot>();
  PoolRegistry::Release(loose);
  EXPECT_TRUE(loose->ActiveSelf());
  PoolRegistry::Release(nullptr);
}

TEST_F(PoolingTest, AParticleEffectGoesBackAfterItsDelayOrWhenItHasStopped) {
  struct Case {
    bool whenStopped;
    float duration;
    float stillOutAt;
    float backAt;
  };
  // Smoke would play for 10 s, so its return near 2 s comes from the player's delay. Sparks plays
  // for 0.5 s with particles living 0.05 s, so it has stopped well before 0.8 s.
  for (const Case& c : {Case{false, 10.f, 1.8f, 2.2f}, Case{true, 0.5f, 0.4f, 0.8f}}) {
    auto tpl = std::make_unique<engine::Node>(c.whenStopped ? "Sparks" : "Smoke");
    auto* ps = tpl->AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->duration = c.duration;
    ps->startLifetime = {0.05f, 0.05f};
    auto* player = tpl->AddComponent<ParticlePlayer>();
    player->releaseWhenStoppedPlaying = c.whenStopped;
    ParticlePlayer* p = ParticlePlayer::Get(*tpl, {}, engine::Quat(1, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsSpawned());
    // Times become frame counts at 65 a second: Sparks is checked after 0.4 * 65 = 26 frames and
    // again after 26 more.
    Step(static_cast<int>(c.stillOutAt * 65));
    EXPECT_TRUE(p->IsSpawned()) << tpl->Name() << " still out before its time";
    Step(static_cast<int>((c.backAt - c.stillOutAt) * 65));
    EXPECT_FALSE(p->IsSpawned()) << tpl->Name() << " back in its pool";
  }
}

}  // namespace
