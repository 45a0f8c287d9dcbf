#include "engine/core/connection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A source that counts what is still subscribed; its connections carry a slot number.
struct Counter : engine::ConnectionSource {
  std::vector<int> live;
  static constexpr engine::Connection::Ops kOps{[](engine::Connection& c) {
    auto* self = c.Source<Counter>();
    std::erase(self->live, c.Payload<int>());
  }};
  engine::Connection Connect(int slot) {
    live.push_back(slot);
    return engine::Connection(kOps, nullptr, slot, this);
  }
};

TEST(Connection, EndsWithItsOwnerOnResetOrWhenAnotherIsMovedOntoIt) {
  Counter source;
  {
    engine::Connection a = source.Connect(1);
    engine::Connection b = source.Connect(2);
    EXPECT_TRUE(a.Connected());
    b.Reset();
    EXPECT_EQ(source.live, std::vector<int>{1});
    EXPECT_FALSE(b.Connected());
    b.Reset();              // a second end is nothing
    a = source.Connect(3);  // the old one ends as the new one takes its place
    EXPECT_EQ(source.live, std::vector<int>{3});
  }
  EXPECT_TRUE(source.live.empty());
}

TEST(Connection, AMovedConnectionIsTheOneThatEnds) {
  Counter source;
  std::vector<engine::Connection> held;
  for (int i = 0; i < 8; ++i) held.push_back(source.Connect(i));  // grows: every one moves
  engine::Connection moved = std::move(held[3]);
  EXPECT_FALSE(held[3].Connected());
  held.clear();
  EXPECT_EQ(source.live, std::vector<int>{3});
  moved.Reset();
  EXPECT_TRUE(source.live.empty());
}

TEST(Connection, ASourceThatGoesFirstLeavesItsConnectionsEmpty) {
  engine::Connection kept;
  {
    Counter source;
    kept = source.Connect(1);
    engine::Connection other = source.Connect(2);
  }
  EXPECT_FALSE(kept.Connected());
  kept.Reset();  // reaches nothing freed
}

TEST(Connection, AMovedSourceTakesItsConnectionsAlongAndACopyTakesNone) {
  auto* first = new Counter;
  engine::Connection c = first->Connect(5);
  Counter moved = std::move(*first);
  Counter copy = moved;
  delete first;
  EXPECT_TRUE(c.Connected());
  c.Reset();
  EXPECT_TRUE(moved.live.empty());
  EXPECT_EQ(copy.live, std::vector<int>{5});  // the copy's list was never subscribed through
}

// A source that cannot tell its connections it is gone says so through `live`.
TEST(Connection, ALivenessTestStandsInForASourceThatCannotTell) {
  static bool s_alive;
  static int s_ended;
  static constexpr engine::Connection::Ops kOps{[](engine::Connection&) { ++s_ended; },
                                                [](const engine::Connection&) { return s_alive; }};
  s_alive = true;
  s_ended = 0;
  {
    engine::Connection c(kOps, nullptr, 0);
    EXPECT_TRUE(c.Connected());
    s_alive = false;
    EXPECT_FALSE(c.Connected());
  }
  EXPECT_EQ(s_ended, 0);
}

}  // namespace
