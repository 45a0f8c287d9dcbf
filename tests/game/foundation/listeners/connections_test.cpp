// Every subscription is a connection its subscriber owns: these follow an engine event's
// and a bank event's through the ends that matter (the subscriber's, the source's, a raise
// meanwhile). The game listeners' is in flow/game_manager_test.cpp.
#include <gtest/gtest.h>

#include "engine/core/connection.h"
#include "engine/reflect/event.h"
#include "game/foundation/databank/scriptable_event.h"
#include "tests/game/support/game_test.h"

namespace {

using Connections = gametest::GameTest;

TEST_F(Connections, AnEngineEventListenerEndsWithItsConnectionOrWithTheEvent) {
  int calls = 0;
  engine::Connection kept;
  {
    engine::Event<int32_t> event;
    kept = event.Connect([&calls](const int32_t&) { ++calls; });
    {
      engine::Connection scoped = event.Connect([&calls](const int32_t&) { calls += 10; });
      event.Invoke(1);
    }
    event.Invoke(1);
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(event.ListenerCount(), 1u);
    // One that ends itself in a raise is still called that time, the next ones too.
    engine::Connection self;
    self = event.Connect([&](const int32_t&) {
      calls += 100;
      self.Reset();
    });
    event.Invoke(1);
    event.Invoke(1);
    EXPECT_EQ(calls, 12 + 1 + 100 + 1);
  }
  EXPECT_FALSE(kept.Connected());  // the event went first
}

TEST_F(Connections, ABankSubscriptionEndsWithItsHolderAndNotWithAnotherOfTheSameCallback) {
  auto* event = MakeAsset<Data::ScriptableEvent<int32_t>>("raised");
  struct Ear {
    int calls = 0;
    void On(const int32_t&) { ++calls; }
  } ear;
  Data::Subscription first = event->SubscribeOnInvoked<&Ear::On>(&ear);
  Data::Subscription second = event->SubscribeOnInvoked<&Ear::On>(&ear);  // the same callback: empty
  EXPECT_FALSE(second.Connected());
  second.Reset();
  event->Invoke(1);
  EXPECT_EQ(ear.calls, 1);
  first.Reset();
  event->Invoke(1);
  EXPECT_EQ(ear.calls, 1);
}

}  // namespace
