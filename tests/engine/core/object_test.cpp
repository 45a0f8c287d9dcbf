/*
 * Checks that a Handle stops reaching its object once that object is destroyed, even when a new
 * one takes over the slot, and that the live count follows object lifetimes. Thing adds nothing to
 * Object but its inherited constructors, so the base class is what gets tested.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object.h"

namespace {

using engine::Handle;
using engine::Object;

struct Thing : Object {
  using Object::Object;
};

TEST(Handle, ReadsNullOnceItsObjectIsDestroyed) {
  auto thing = std::make_unique<Thing>("thing");
  Handle<Thing> h(thing.get());
  EXPECT_EQ(h.Get(), thing.get());
  EXPECT_EQ(h->Name(), "thing");
  thing.reset();
  EXPECT_FALSE(h);
  EXPECT_EQ(h.Get(), nullptr);
}

TEST(Handle, DoesNotReachANewObjectThatReusesTheSlot) {
  auto first = std::make_unique<Thing>();
  Handle<Thing> old(first.get());
  // Copied now, because first is gone by the time the slots are compared.
  uint32_t index = first->Id().index;
  first.reset();
  auto second = std::make_unique<Thing>();
  EXPECT_EQ(second->Id().index, index);  // the slot is reused...
  EXPECT_FALSE(old);                     // ...but the generation tells them apart
}

TEST(Handle, NullAndDefaultHandlesAreEmpty) {
  Handle<Thing> a;
  Handle<Thing> b(nullptr);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(engine::ObjectId{});
}

TEST(Object, LiveCountFollowsCreationAndDestruction) {
  // Only the difference is checked, as other objects may already be alive.
  size_t before = Object::LiveCount();
  {
    Thing a, b;
    EXPECT_EQ(Object::LiveCount(), before + 2);
  }
  EXPECT_EQ(Object::LiveCount(), before);
}

}  // namespace
