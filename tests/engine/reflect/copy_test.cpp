/*
 * Checks how reflected fields are copied between objects and how calls stored by name in events
 * are bound and run. The types are registered and finalized once for the suite, and each test then
 * gets its own engine and scene. One component, Holder, carries the hard cases together: a second
 * base class, object references, owned records and events. A copy passes each reference through a
 * remap function, while stored calls are resolved against an argument kind before the event is
 * invoked.
 */
#include <gtest/gtest.h>

#include "engine/reflect/builder.h"
#include "engine/reflect/copy.h"
#include "engine/reflect/engine_types.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;
using namespace engine::reflect;

// Busy is 7 and not its list position 1, so a value mixed up with an index would show.
enum class Phase : uint8_t { Idle = 0, Busy = 7 };

struct Part : Record {
  int32_t size = 0;
  std::vector<Handle<Node>> nodes;
  static void Reflect(TypeBuilder<Part>& t) { t.Field<&Part::size>("size").Field<&Part::nodes>("nodes"); }
};
// Held through a pointer to Part, so a copy that made only the declared type would lose the label.
struct BigPart : Part {
  std::string label;
  static void Reflect(TypeBuilder<BigPart>& t) { t.Base<Part>().Field<&BigPart::label>("label"); }
};

// Takes up space ahead of Base in Holder, so that a Holder pointer and its Object pointer hold
// different addresses. With 8-byte pointers that is 8 + 24 = 32 bytes, and code that skipped the
// pointer adjustment would hit the wrong fields.
struct Interface {
  virtual ~Interface() = default;
  int64_t padding[3] = {};
};

class Base : public Component {
 public:
  float base = 0;
  static void Reflect(TypeBuilder<Base>& t) { t.Base<Component>().Field<&Base::base>("base"); }
};

class Holder : public Interface, public Base {
 public:
  int32_t count = 0;
  Phase phase = Phase::Idle;
  Handle<Node> node;
  Handle<Holder> other;
  std::unique_ptr<Part> part;
  std::vector<std::unique_ptr<Part>> parts;
  Event<int32_t> onInt;
  Event<Phase> onPhase;
  Event<> onNothing;
  // This and the other fields without a Field entry in Reflect record what the called methods
  // received; they are not part of a copy.
  int32_t got = 0;
  Phase gotPhase = Phase::Idle;
  std::string text;
  Holder* touched = nullptr;
  // Adds rather than assigns, so a call made twice would show as 12 and not 6.
  void Take(int32_t v) { got += v; }
  void TakePhase(Phase p) { gotPhase = p; }
  void Say(std::string_view s) { text = std::string(s); }
  void Touch(Holder* h) { touched = h; }
  // The order matters: the layout test expects count to come straight after the field of the base.
  static void Reflect(TypeBuilder<Holder>& t) {
    t.Base<Base>()
        .Field<&Holder::count>("count")
        .Field<&Holder::phase>("phase")
        .Field<&Holder::node>("node")
        .Field<&Holder::other>("other")
        .Field<&Holder::part>("part")
        .Field<&Holder::parts>("parts")
        .Field<&Holder::onInt>("onInt")
        .Field<&Holder::onPhase>("onPhase")
        .Field<&Holder::onNothing>("onNothing")
        .Method<&Holder::Take>("Take")
        .Method<&Holder::TakePhase>("TakePhase")
        .Method<&Holder::Say>("Say")
        .Method<&Holder::Touch>("Touch");
  }
};

class CopyTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Registry& r = Registry::Get();
    // Scene types come first because the types below build on Component and Node, and Finalize
    // runs once all of them are in.
    RegisterSceneTypes(r);
    AddEnum<Phase>(r, "Phase", {{"Idle", Phase::Idle}, {"Busy", Phase::Busy}});
    Add<Part>(r, "Part");
    Add<BigPart>(r, "BigPart");
    Add<Base>(r, "CopyBase");
    Add<Holder>(r, "Holder");
    std::string error;
    ASSERT_TRUE(r.Finalize(&error)) << error;
  }
  void SetUp() override { scene = engine.Scenes().CreateScene("s"); }
  Engine engine;
  Scene* scene = nullptr;
};

// A remap table for copies. The function is static so that it fits a plain function pointer, and
// its table arrives through the untyped argument. An object not in the table maps to itself, which
// keeps references to things outside the copied set.
struct Pairs {
  std::vector<std::pair<Object*, Object*>> map;
  static Object* Fn(Object* o, void* self) {
    for (auto& [from, to] : static_cast<Pairs*>(self)->map)
      if (from == o) return to;
    return o;
  }
};

TEST_F(CopyTest, FieldsAreCopiedThroughBasesWithReferencesRemappedAndRecordsDeepCopied) {
  Node* a = scene->CreateNode("a");
  Node* b = scene->CreateNode("b");
  Node* outside = scene->CreateNode("outside");
  auto* src = a->AddComponent<Holder>();
  auto* dst = b->AddComponent<Holder>();
  src->base = 2.5f;
  src->count = 4;
  src->phase = Phase::Busy;
  src->node = a;
  src->other = src;
  auto big = std::make_unique<BigPart>();
  big->label = "big";
  big->nodes = {a, outside};
  src->part = std::move(big);
  src->parts.push_back(std::make_unique<Part>());
  // The null entry must survive as null and keep its place, so the copied list still has two
  // elements.
  src->parts.push_back(nullptr);
  src->onInt.PersistentCalls().push_back({Handle<Object>(src), "Take", PersistentCall::Mode::EventArgument, {}});
  // A listener added from code is not copied, unlike the stored call above it.
  src->onInt.AddListener([](const int32_t&) {});

  Pairs pairs{{{a, b}, {src, dst}}};
  ASSERT_TRUE(CopyObjectFields(*dst, *src, Remap{&Pairs::Fn, &pairs}));
  EXPECT_EQ(dst->base, 2.5f);
  EXPECT_EQ(dst->count, 4);
  EXPECT_EQ(dst->phase, Phase::Busy);
  EXPECT_EQ(dst->node.Get(), b);
  EXPECT_EQ(dst->other.Get(), dst);
  // The cast succeeds only if the copy was made with the record's real type, not the Part its
  // pointer declares.
  auto* copied = dynamic_cast<BigPart*>(dst->part.get());
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, src->part.get());
  EXPECT_EQ(copied->label, "big");
  EXPECT_EQ(copied->nodes[0].Get(), b);
  EXPECT_EQ(copied->nodes[1].Get(), outside);
  ASSERT_EQ(dst->parts.size(), 2u);
  EXPECT_TRUE(dst->parts[0]);
  EXPECT_FALSE(dst->parts[1]);
  ASSERT_EQ(dst->onInt.PersistentCalls().size(), 1u);
  // The target was remapped too, so the copied event calls the copy and not its source.
  EXPECT_EQ(dst->onInt.PersistentCalls()[0].target.Get(), dst);
  EXPECT_EQ(dst->onInt.ListenerCount(), 0u);
}

TEST_F(CopyTest, AFlatLayoutGivesTheSameAddressesAsTheUpcastChain) {
  auto* h = scene->CreateNode("n")->AddComponent<Holder>();
  const TypeInfo* t = Registry::Get().TypeOf(*h);
  const FlatLayout& layout = LayoutOf(*t, *h);
  char* self = static_cast<char*>(t->mostDerived(h));
  // objectToSelf leads from the Object part back to the start of the whole object. Interface lies
  // in front, so it is negative here: -32 if Object sits 32 bytes in.
  EXPECT_EQ(self, reinterpret_cast<char*>(static_cast<Object*>(h)) + layout.objectToSelf);
  ASSERT_EQ(layout.fields.size(), t->AllFields().size());
  EXPECT_EQ(layout.fields[0].field->name, "base");  // bases first
  EXPECT_EQ(self + layout.fields[0].offset, reinterpret_cast<char*>(&h->base));
  EXPECT_EQ(self + layout.fields[1].offset, reinterpret_cast<char*>(&h->count));
}

TEST_F(CopyTest, PersistentCallsPassCanonicalArgumentsRawAndOthersBoxed) {
  auto* h = scene->CreateNode("n")->AddComponent<Holder>();
  auto* other = scene->CreateNode("m")->AddComponent<Holder>();
  h->onInt.PersistentCalls().push_back({Handle<Object>(h), "Take", PersistentCall::Mode::EventArgument, {}});
  h->onInt.PersistentCalls().push_back(
      {Handle<Object>(h), "Say", PersistentCall::Mode::Constant, Value(std::string("hi"))});
  h->onPhase.PersistentCalls().push_back({Handle<Object>(h), "TakePhase", PersistentCall::Mode::EventArgument, {}});
  h->onNothing.PersistentCalls().push_back(
      {Handle<Object>(h), "Touch", PersistentCall::Mode::Constant, Value(Handle<Object>(other))});
  h->onNothing.PersistentCalls().push_back(
      {Handle<Object>(scene->Find("m")), "SetActive", PersistentCall::Mode::Constant, Value(false)});
  std::string error;
  // Resolving binds the stored method names for the kind of argument each event passes, and has to
  // succeed before the events are invoked below.
  ASSERT_TRUE(h->onInt.Resolve(Event<int32_t>::kArg, &error)) << error;
  ASSERT_TRUE(h->onPhase.Resolve(Event<Phase>::kArg, &error)) << error;
  ASSERT_TRUE(h->onNothing.Resolve(Event<>::kArg, &error)) << error;
  h->onInt.Invoke(6);
  h->onPhase.Invoke(Phase::Busy);
  h->onNothing.Invoke();
  EXPECT_EQ(h->got, 6);
  EXPECT_EQ(h->text, "hi");
  EXPECT_EQ(h->gotPhase, Phase::Busy);
  EXPECT_EQ(h->touched, other);
  EXPECT_FALSE(scene->Find("m")->ActiveSelf());
  // Pins which argument types count as canonical. If this changed, the calls above might no longer
  // cover both the raw and the boxed route.
  static_assert(reflect::detail::IsCanonicalArg<int32_t>() && reflect::detail::IsCanonicalArg<std::string>());
  static_assert(!reflect::detail::IsCanonicalArg<Phase>() && !reflect::detail::IsCanonicalArg<Holder*>());
}

TEST_F(CopyTest, ResolvingOneCallReportsItsOwnError) {
  auto* h = scene->CreateNode("n")->AddComponent<Holder>();
  PersistentCall call{Handle<Object>(h), "Take", PersistentCall::Mode::NoArgument, {}};
  std::string error;
  EXPECT_FALSE(EventBase::ResolveCall(call, ArgKind::None, &error));
  // The message names the type as it was registered, then the method, what it takes and what the
  // call passes.
  EXPECT_EQ(error, "Holder.Take takes int, but the call passes none");
  // An empty target is no error: resolving succeeds and leaves the call unbound.
  PersistentCall unbound{{}, "Take", PersistentCall::Mode::EventArgument, {}};
  EXPECT_TRUE(EventBase::ResolveCall(unbound, ArgKind::Int, &error));
  EXPECT_EQ(unbound.resolved, nullptr);
}

}  // namespace
