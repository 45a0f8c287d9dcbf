/*
 * Checks the reflection registry from lookup to use: fields by name and kind, field addresses
 * inside a live object, method calls with checked arguments, and records created from their
 * registered type. The sample types are registered once and finalised before the first test. The
 * tests then find a type, turn an object into the address its fields count from, and read or write
 * through that address.
 */
#include <gtest/gtest.h>

#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;
using namespace engine::reflect;

// The second value is 3 and not 1, so a lookup that mixed up an enumerator's value with its
// position would be noticed.
enum class Mood : uint8_t { Calm = 0, Angry = 3 };

// Embedded by value in Counter and not derived from Record, unlike the behaviours, which are held
// by pointer and may be of a derived type.
struct Shake {
  float strength = 1;
  int32_t count = 2;
  static void Reflect(TypeBuilder<Shake>& t) { t.Field<&Shake::strength>("strength").Field<&Shake::count>("count"); }
};

struct Behaviour : Record {
  int32_t weight = 0;
  static void Reflect(TypeBuilder<Behaviour>& t) { t.Field<&Behaviour::weight>("weight"); }
};
struct LoudBehaviour : Behaviour {
  float volume = 0;
  static void Reflect(TypeBuilder<LoudBehaviour>& t) { t.Base<Behaviour>().Field<&LoudBehaviour::volume>("volume"); }
};

// Comes before Component in Counter's list of bases, so a pointer to the component part and one to
// the whole Counter generally hold different addresses.
struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};

class Counter : public Listener, public Component {
 public:
  int32_t total = 0;
  Mood mood = Mood::Calm;
  Shake shake;
  std::vector<std::unique_ptr<Behaviour>> behaviours;
  Handle<Node> target;
  Event<int32_t> onCount;
  void Add(int32_t n) { total += n; }
  void Reset() { total = 0; }
  static void Reflect(TypeBuilder<Counter>& t) {
    t.Base<Component>()
        .Field<&Counter::total>("total")
        .Field<&Counter::mood>("mood")
        .Field<&Counter::shake>("shake")
        .Field<&Counter::behaviours>("behaviours")
        .Field<&Counter::target>("target")
        .Field<&Counter::onCount>("onCount")
        .Method<&Counter::Add>("Add")
        .Method<&Counter::Reset>("Reset");
  }
};

class RegistryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Registry& r = Registry::Get();
    RegisterSceneTypes(r);
    AddEnum<Mood>(r, "Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    Add<Shake>(r, "Shake");
    Add<Behaviour>(r, "Behaviour");
    Add<LoudBehaviour>(r, "LoudBehaviour");
    Add<Counter>(r, "Counter");
    std::string error;
    // A failed Finalize is reported here with its text, since the lookups in the tests depend on
    // it.
    ASSERT_TRUE(r.Finalize(&error)) << error;
  }
  Engine engine;
};

TEST_F(RegistryTest, FieldsAreFoundByNameWithTheirKinds) {
  const TypeInfo* t = Registry::Get().Find("Counter");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->FindField("total")->kind, FieldKind::Int);
  EXPECT_EQ(t->FindField("mood")->kind, FieldKind::Enum);
  EXPECT_EQ(t->FindField("mood")->type->FindEnumerator("Angry")->value, 3);
  EXPECT_EQ(t->FindField("shake")->type->name, "Shake");
  // A list describes its entries through a nested element field; here that is an owning pointer to
  // a record.
  EXPECT_EQ(t->FindField("behaviours")->element->kind, FieldKind::RecordPtr);
  EXPECT_EQ(t->FindField("target")->kind, FieldKind::NodeRef);
  EXPECT_EQ(t->FindField("onCount")->eventArg, ArgKind::Int);
  EXPECT_TRUE(t->IsA(Registry::Get().Find("Component")));
}

TEST_F(RegistryTest, FieldAddressesReachTheMemberThroughAMultiplyInheritedObject) {
  Node* n = engine.Scenes().CreateScene("s")->CreateNode("n");
  auto* c = n->AddComponent<Counter>();
  const TypeInfo* t = Registry::Get().TypeOf(*c);
  // Field accessors take an untyped pointer and cannot adjust it themselves, so the object must
  // first be converted to the address of its Counter part.
  void* self = AddressOf(*c, t);
  *static_cast<int32_t*>(t->FindField("total")->address(self)) = 41;
  EXPECT_EQ(c->total, 41);
  // Mood is stored in one byte, hence the size of 1; a wider write would spill into the bytes
  // after it.
  WriteEnum(t->FindField("mood")->address(self), 1, 3);
  EXPECT_EQ(c->mood, Mood::Angry);
}

TEST_F(RegistryTest, MethodsAreInvokedByNameWithACheckedArgument) {
  Node* n = engine.Scenes().CreateScene("s")->CreateNode("n");
  auto* c = n->AddComponent<Counter>();
  const TypeInfo* t = Registry::Get().TypeOf(*c);
  std::string error;
  EXPECT_TRUE(Invoke(*c, *t->FindMethod("Add", ArgKind::Int), Value(int32_t{5}), &error)) << error;
  EXPECT_EQ(c->total, 5);
  // The float is refused and not rounded to an integer, and the message names both kinds.
  EXPECT_FALSE(Invoke(*c, *t->FindMethod("Add", ArgKind::Int), Value(1.5f), &error));
  EXPECT_NE(error.find("takes int, not float"), std::string::npos);
}

TEST_F(RegistryTest, PersistentCallsUseTheEventArgumentOrAConstant) {
  Node* n = engine.Scenes().CreateScene("s")->CreateNode("n");
  auto* c = n->AddComponent<Counter>();
  Event<int32_t> e;
  e.PersistentCalls().push_back({Handle<Object>(c), "Add", PersistentCall::Mode::EventArgument, {}});
  // On Invoke(7) the first call adds the event's 7 and this one adds its stored 100, which gives
  // 107.
  e.PersistentCalls().push_back({Handle<Object>(c), "Add", PersistentCall::Mode::Constant, Value(int32_t{100})});
  std::string error;
  ASSERT_TRUE(e.Resolve(Event<int32_t>::kArg, &error)) << error;
  EXPECT_EQ(e.PersistentCallCount(), 2u);
  int heard = 0;
  e.AddListener([&](const int32_t& v) { heard = v; });
  e.Invoke(7);
  EXPECT_EQ(c->total, 107);
  EXPECT_EQ(heard, 7);

  // Calls added after a resolve need another one, and that must fail for a name the target's type
  // does not have.
  e.PersistentCalls().push_back({Handle<Object>(c), "Missing", PersistentCall::Mode::NoArgument, {}});
  EXPECT_FALSE(e.Resolve(Event<int32_t>::kArg, &error));
  EXPECT_EQ(error, "Counter has no method 'Missing'");
}

TEST_F(RegistryTest, PolymorphicRecordsAreCreatedByRegisteredName) {
  const TypeInfo* loud = Registry::Get().Find("LoudBehaviour");
  // Created directly and attached to no node; the reflected access below needs nothing but the
  // object itself.
  Counter c;
  const FieldInfo* f = Registry::Get().Find("Counter")->FindField("behaviours");
  void* list = f->address(AddressOf(c, Registry::Get().Find("Counter")));
  // Growing the list adds an empty pointer, which ptrSet then fills with the new record. From
  // there on the list owns the record and frees it with the Counter.
  f->listResize(list, 1);
  ASSERT_TRUE(f->element->ptrSet(f->listAt(list, 0), loud->createRecord()));
  ASSERT_TRUE(dynamic_cast<LoudBehaviour*>(c.behaviours[0].get()));
  // The type is found from the record's dynamic type, not from the Behaviour pointer that holds
  // it.
  EXPECT_EQ(Registry::Get().TypeOf(*c.behaviours[0]), loud);
}

}  // namespace
