// Which engine is current: the one stepping a frame, the one a scope names, else the newest alive.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/engine.h"

namespace {

TEST(CurrentEngine, IsTheOneRunningAFrameOrNamedByAScopeAndNeverOneThatEnded) {
  auto first = std::make_unique<engine::Engine>();
  auto second = std::make_unique<engine::Engine>();
  EXPECT_EQ(engine::Engine::Current(), second.get());
  engine::Engine* seenInFrame = nullptr;
  first->AddPhaseHook(engine::Phase::FrameEnd, 0, [&](float) { seenInFrame = engine::Engine::Current(); });
  first->Step(0.02f);
  EXPECT_EQ(seenInFrame, first.get());
  EXPECT_EQ(engine::Engine::Current(), second.get());
  {
    engine::Engine::Scope here(*first);
    EXPECT_EQ(engine::Engine::Current(), first.get());
  }
  EXPECT_EQ(engine::Engine::Current(), second.get());
  // The first ends while the second is current, then the second ends: none is left, and
  // nothing points at the freed first.
  first.reset();
  EXPECT_EQ(engine::Engine::Current(), second.get());
  second.reset();
  EXPECT_EQ(engine::Engine::Current(), nullptr);
  // The newest one alive takes the place of a current one that ends.
  auto older = std::make_unique<engine::Engine>();
  auto newer = std::make_unique<engine::Engine>();
  {
    engine::Engine::Scope here(*older);
    newer.reset();
    EXPECT_EQ(engine::Engine::Current(), older.get());
  }
  EXPECT_EQ(engine::Engine::Current(), older.get());
}

struct Slot : engine::EngineService {
  explicit Slot(engine::Engine& e) : owner(&e) {}
  engine::Engine* owner;
};

TEST(CurrentEngine, AServiceSlotIsMadeOnceForEachEngine) {
  engine::Engine a, b;
  Slot& slotA = a.Service<Slot>();
  EXPECT_EQ(&a.Service<Slot>(), &slotA);
  EXPECT_NE(&b.Service<Slot>(), &slotA);
  EXPECT_EQ(slotA.owner, &a);
}

}  // namespace
