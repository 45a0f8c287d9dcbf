// The data bank: change rules, shared keys, dispatch on snapshots, preprocessors,
// events and listener components.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/foundation/databank/accessors.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Data;
using gametest::GameTest;

// Hears int changes and keeps them.
struct IntEar {
  std::vector<int32_t> heard;
  // It is subscribed by the address of the ear, so the ear must outlive the writes that can reach
  // it.
  void On(const int32_t& v) { heard.push_back(v); }
};

// Clamps written ints into 0..10.
struct Clamp : DataPreprocessor<int32_t> {
  // Counts the writes that pass through, including those that leave the stored value unchanged.
  int calls = 0;
  int32_t OnValueChange(int32_t v) override {
    ++calls;
    return std::clamp(v, 0, 10);
  }
};

class DataBank : public GameTest {};

TEST_F(DataBank, ASubscriberHearsOnlyRealChanges) {
  auto* level = MakeAsset<IntScriptableData>("level");
  IntEar ear;
  level->AddOnValueChange<&IntEar::On>(&ear);
  // The first 3 is heard as the first write and the first 4 as a change. Both repeats equal the
  // stored value and stay silent.
  for (int32_t v : {3, 3, 4, 4}) level->SetValue(v);
  EXPECT_EQ(ear.heard, (std::vector<int32_t>{3, 4}));
}

TEST_F(DataBank, TheFirstWriteNotifiesEvenWithTheDefault) {
  auto* f = MakeAsset<FloatScriptableData>("speed");
  int heard = 0;
  auto cb = Callback<const float&>::Function([](void* n, const float&) { ++*static_cast<int*>(n); }, &heard);
  f->AddOnValueChange(cb);
  // 0 is also what an unwritten float reads as, but a key without a value counts as changed on its
  // first write. The second 0 finds an equal stored value and is silent.
  f->SetValue(0.f);
  f->SetValue(0.f);
  EXPECT_EQ(heard, 1);
}

TEST_F(DataBank, ANodeValueNotifiesWhenOneSideIsNoneAndStaysSilentFromNoneToNone) {
  auto* data = MakeAsset<NodeScriptableData>("player");
  engine::Node* node = engine->Scenes().CreateScene("s")->CreateNode("p");
  std::vector<engine::Node*> heard;
  struct Ear {
    std::vector<engine::Node*>* out;
    // The handle is resolved to a pointer so that the expectation can compare plain nodes, with
    // null standing for none.
    void On(const engine::Handle<engine::Node>& h) { out->push_back(h.Get()); }
  } ear{&heard};
  data->AddOnValueChange<&Ear::On>(&ear);
  data->SetNode(nullptr);  // the first write always notifies
  data->SetNode(nullptr);  // none to none
  data->SetNode(node);
  // The same node again is no change, so it adds nothing to the list.
  data->SetNode(node);
  data->SetNode(nullptr);
  EXPECT_EQ(heard, (std::vector<engine::Node*>{nullptr, node, nullptr}));
}

TEST_F(DataBank, AssetsShareAValueByNameAndTypeUnlessKeyedByIdentity) {
  auto* a = MakeAsset<IntScriptableData>("coins");
  auto* b = MakeAsset<IntScriptableData>("coins");
  auto* f = MakeAsset<FloatScriptableData>("coins");
  auto* lone = MakeAsset<IntScriptableData>("coins", false);
  // The key mode is set before OnEnable, so that the asset is enabled with the key it is meant to
  // use.
  lone->UseNameAsKey = false;
  lone->OnEnable();
  a->SetValue(7);
  EXPECT_EQ(b->Value(), 7);
  // The type belongs to the key: a float named "coins" is a separate value and stays unwritten
  // when the int is set.
  EXPECT_FALSE(f->HasValue());
  EXPECT_FALSE(lone->HasValue());
  lone->SetValue(1);
  // The write through `lone` went to its own key, so the value shared by name is still 7.
  EXPECT_EQ(a->Value(), 7);
  IntDataAccessor accessor("coins");
  EXPECT_EQ(accessor.Value(), 7);
}

TEST_F(DataBank, AnUnwrittenAssetReadsTheDefaultWhileAnAccessorFails) {
  auto* a = MakeAsset<IntScriptableData>("never");
  int32_t out = 42;
  // Reading does not create a value: the 0 is a default, and TryGetValue still reports failure and
  // leaves `out` at 42. The accessor, which has no asset behind it, throws instead, so its callers
  // must know that the key has been written.
  EXPECT_EQ(a->Value(), 0);
  EXPECT_FALSE(a->TryGetValue(out));
  EXPECT_EQ(out, 42);
  IntDataAccessor accessor("never");
  EXPECT_THROW(accessor.Value(), std::out_of_range);
}

// Unsubscribes itself and subscribes a newcomer on its first notification.
struct Rearranger {
  IntScriptableData* data;
  IntEar* newcomer;
  std::vector<int32_t> heard;
  void On(const int32_t& v) {
    heard.push_back(v);
    // Both changes happen in the middle of a dispatch. They must neither disturb the pass that is
    // running nor add the newcomer to it.
    data->RemoveOnValueChange<&Rearranger::On>(this);
    data->AddOnValueChange<&IntEar::On>(newcomer);
  }
};

TEST_F(DataBank, ChangesToTheSubscribersDuringANotificationCountFromTheNextOne) {
  auto* data = MakeAsset<IntScriptableData>("n");
  IntEar newcomer, bystander;
  Rearranger r{data, &newcomer, {}};
  data->AddOnValueChange<&Rearranger::On>(&r);
  data->AddOnValueChange<&IntEar::On>(&bystander);
  data->SetValue(1);
  data->SetValue(2);
  // Writing 1 runs on the subscribers as they were at the start: the rearranger and the bystander
  // hear it and the newcomer does not. Writing 2 uses the changed list, so the newcomer and the
  // bystander hear it and the rearranger is gone.
  EXPECT_EQ(r.heard, (std::vector<int32_t>{1}));
  EXPECT_EQ(newcomer.heard, (std::vector<int32_t>{2}));
  EXPECT_EQ(bystander.heard, (std::vector<int32_t>{1, 2}));
}

// A component destroyed by an earlier subscriber of the same dispatch is not called.
struct Doomed : engine::Component {
  std::vector<int32_t> heard;
  void On(const int32_t& v) { heard.push_back(v); }
};

TEST_F(DataBank, ASubscriberDestroyedDuringADispatchIsSkipped) {
  auto* data = MakeAsset<IntScriptableData>("n");
  engine::Node* node = engine->Scenes().CreateScene("s")->CreateNode("n");
  auto* first = node->AddComponent<Doomed>();
  auto* second = node->AddComponent<Doomed>();
  // It lives in another scene, apart from the two components that are destroyed.
  auto* survivor = engine->Scenes().CreateScene("t")->CreateNode("m")->AddComponent<Doomed>();
  struct Killer {
    engine::Engine* e;
    Doomed* a;
    Doomed* b;
    // Makes the destruction happen once. On the second write `a` and `b` point to components that
    // no longer exist.
    bool done = false;
    void On(const int32_t&) {
      if (done) return;
      done = true;
      e->DestroyImmediate(a);
      e->DestroyImmediate(b);
    }
  } killer{engine.get(), first, second};
  // Registered first so that it runs before the two components it destroys, while they are still
  // in the snapshot of the same pass.
  data->AddOnValueChange<&Killer::On>(&killer);
  data->AddOnValueChange<&Doomed::On>(first);
  data->AddOnValueChange<&Doomed::On>(second);
  data->AddOnValueChange<&Doomed::On>(survivor);
  data->SetValue(5);  // would reach freed components if the snapshot did not check
  // The pass went on past the two it skipped, and the next one is told to the survivor alone.
  EXPECT_EQ(survivor->heard, (std::vector<int32_t>{5}));
  data->SetValue(6);
  EXPECT_EQ(survivor->heard, (std::vector<int32_t>{5, 6}));
}

TEST_F(DataBank, RegisteringTwiceAndRemovingOnceLeavesNoSubscription) {
  auto* data = MakeAsset<IntScriptableData>("n");
  IntEar ear;
  EXPECT_TRUE(data->AddOnValueChange<&IntEar::On>(&ear));
  // A repeated registration is refused, not counted, so one removal is enough to end the
  // subscription.
  EXPECT_FALSE(data->AddOnValueChange<&IntEar::On>(&ear));
  data->RemoveOnValueChange<&IntEar::On>(&ear);
  data->SetValue(1);
  EXPECT_TRUE(ear.heard.empty());
}

TEST_F(DataBank, APreprocessorShapesTheStoredAndNotifiedValueAndRunsOnEveryWrite) {
  auto* data = MakeAsset<IntScriptableData>("hp", false);
  auto clamp = std::make_unique<Clamp>();
  // The asset takes ownership of the preprocessor on the next line; this pointer stays valid as
  // long as the asset keeps it.
  Clamp* c = clamp.get();
  data->_preprocessors.push_back(std::move(clamp));
  // Enabling loads the asset and registers its preprocessors, so they have to be in the list
  // before this call.
  data->OnEnable();
  data->Load();  // a second load must not register the preprocessor twice
  EXPECT_EQ(Preprocessors<int32_t>::GetPreprocessors(data->Key()).size(), 1u);
  IntEar ear;
  data->AddOnValueChange<&IntEar::On>(&ear);
  data->SetValue(50);
  data->SetValue(12);
  EXPECT_EQ(data->Value(), 10);
  // 50 is clamped to 10, stored and heard. 12 is clamped to 10 as well, equals the stored value
  // and is silent. The count of 2 shows that the preprocessor runs before the comparison, whether
  // or not the write ends in a change.
  EXPECT_EQ(ear.heard, (std::vector<int32_t>{10}));
  EXPECT_EQ(c->calls, 2);
}

TEST_F(DataBank, LoadAppliesTheInitialValueThroughTheWriteRule) {
  auto* data = MakeAsset<IntScriptableData>("lives", false);
  auto init = std::make_unique<IntInitialisation>();
  init->m_initialValue = 3;
  data->_initialisation = std::move(init);
  IntEar ear;
  data->AddOnValueChange<&IntEar::On>(&ear);
  // Written before the asset is enabled, to show that loading replaces a value that is already
  // there. The initial 3 differs from 9, so the subscriber hears it like any other write.
  data->SetValue(9);
  data->OnEnable();
  EXPECT_EQ(data->Value(), 3);
  EXPECT_EQ(ear.heard, (std::vector<int32_t>{9, 3}));
}

TEST_F(DataBank, AFreedAssetTakesItsPreprocessorsAndMirrorWithIt) {
  // The accessor goes by name and does not need the asset, so it can still write the key after the
  // asset is freed.
  IntDataAccessor accessor("hp");
  {
    // Owned by this block instead of coming from MakeAsset, so that the asset is destroyed at the
    // closing brace.
    auto data = std::make_unique<IntScriptableData>();
    data->SetName("hp");
    data->_preprocessors.push_back(std::make_unique<Clamp>());
    data->OnEnable();
  }
  accessor.SetValue(99);  // no freed preprocessor runs
  // With Clamp still registered this would read 10.
  EXPECT_EQ(accessor.Value(), 99);
  EXPECT_FALSE(Preprocessors<int32_t>::GetPreprocessors(KeyView{"hp", 0}).size());
}

TEST_F(DataBank, UntypedSubscribersHearTheBoxedValueAfterEachChange) {
  auto* data = MakeAsset<Vector3ScriptableData>("pos");
  std::vector<std::string> heard;
  struct Ear {
    std::vector<std::string>* out;
    void On(const BoxedValue& v) {
      const engine::Vec3* p = v.As<engine::Vec3>();
      // The box gives null when asked for a type it does not hold, which would show up as "?" in
      // the list.
      out->push_back(p ? v.ToString() : "?");
    }
  } ear{&heard};
  data->AddOnRawValueChange(RawCallback::Member<&Ear::On>(&ear));
  data->SetValue({1, 2, 3});
  // The untyped subscribers follow the same change rule, so an equal vector is not announced
  // again.
  data->SetValue({1, 2, 3});
  EXPECT_EQ(heard, (std::vector<std::string>{"(1.00, 2.00, 3.00)"}));
  EXPECT_EQ(*data->RawValue().As<engine::Vec3>(), engine::Vec3(1, 2, 3));
}

TEST_F(DataBank, TheExtraOperationsGoThroughTheWriteRule) {
  auto* i = MakeAsset<IntScriptableData>("i");
  auto* b = MakeAsset<BoolScriptableData>("b");
  auto* s = MakeAsset<StringScriptableData>("s");
  auto* f = MakeAsset<FloatScriptableData>("f");
  i->SetValue(3);
  i->Add(2);
  // 3 plus 2 is 5, and times 4 gives the 20 expected below.
  i->Multiply(4);
  // The flag was never written and reads false, so toggling it stores true.
  b->Toggle();
  s->SetValue("Level");
  s->Concatenate("2");
  f->SetValue(1.5f);
  // Multiplies a float value by an integer: 1.5 times 2 gives 3.
  f->Multiply(int32_t{2});
  EXPECT_EQ(i->Value(), 20);
  EXPECT_TRUE(b->Value());
  EXPECT_EQ(s->Value(), "Level2");
  EXPECT_EQ(s->Format("[{0}]"), "[Level2]");
  EXPECT_FLOAT_EQ(f->Value(), 3.f);
}

TEST_F(DataBank, EventsNotifyOnEveryRaiseTypedThenUntyped) {
  auto* e = MakeAsset<IntScriptableEvent>("onHit");
  // The value sent by Invoke without an argument, which is why the last raise arrives as 8.
  e->m_eventValue = 8;
  gametest::Journal j;
  struct Ear {
    gametest::Journal* j;
    void Typed(const int32_t& v) { j->Add("typed " + std::to_string(v)); }
    void Raw(const BoxedValue& v) { j->Add("raw " + v.ToString()); }
  } ear{&j};
  e->AddOnInvoked<&Ear::Typed>(&ear);
  e->AddOnRawInvoked(BaseScriptableEvent::RawCallback::Member<&Ear::Raw>(&ear));
  e->Invoke(2);
  // Events have no change rule: the same 2 is delivered again, where a value would stay silent.
  // For each raise the typed subscribers come before the untyped ones.
  e->Invoke(2);
  e->Invoke();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"typed 2", "raw 2", "typed 2", "raw 2", "typed 8", "raw 8"}));
}

// The bank is the engine's: a second engine has its own values under the same keys,
// and the first finds its own again once the second is gone.
TEST_F(DataBank, EachEngineHasItsOwnBank) {
  auto* ours = MakeAsset<IntScriptableData>("coins");
  ours->SetValue(5);
  auto* ping = MakeAsset<ScriptableEvent<>>("ping");
  int heard = 0;
  ping->AddOnInvoked(Callback<>::Function([](void* n) { ++*static_cast<int*>(n); }, &heard));
  {
    // Constructing the engine makes its bank the current one, and destroying it at the end of the
    // block makes the first engine's bank current again.
    engine::Engine other;  // the engine being run from here
    EXPECT_NE(&Bank::Current(), &Bank::Of(*engine));
    EXPECT_FALSE(ours->HasValue());
    // The asset object is the same but holds no value of its own: it looks in the current bank, so
    // this 9 leaves the first engine's 5 alone.
    ours->SetValue(9);
    ping->Invoke();  // nobody listens in this engine
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ours->Value(), 9);
  }
  EXPECT_EQ(ours->Value(), 5);
  ping->Invoke();
  EXPECT_EQ(heard, 1);
}

// A subscription held by its subscriber ends with it: destroyed, reset, or its bank cleared.
TEST_F(DataBank, AHeldSubscriptionEndsByItself) {
  auto* data = MakeAsset<IntScriptableData>("hits");
  auto* raised = MakeAsset<ScriptableEvent<>>("raised");
  struct Holder : engine::Component {
    std::vector<int32_t> heard;
    int raises = 0;
    // As members of the component these are destroyed with it, so the component needs no code of
    // its own to unsubscribe.
    Subscription onData, onRaise;
    void On(const int32_t& v) { heard.push_back(v); }
    void Raised() { ++raises; }
  };
  auto* holder = engine->Scenes().CreateScene("s")->CreateNode("n")->AddComponent<Holder>();
  holder->onData = data->SubscribeOnValueChange<&Holder::On>(holder);
  holder->onRaise = raised->SubscribeOnInvoked<&Holder::Raised>(holder);
  // The refused duplicate comes back unconnected, so destroying this temporary does not end the
  // subscription held in onData.
  EXPECT_FALSE(data->SubscribeOnValueChange<&Holder::On>(holder).Connected());  // no second copy
  data->SetValue(1);
  raised->Invoke();
  EXPECT_EQ(EventProvider<>::Count(raised->NameKey()), 1u);
  Subscription moved = std::move(holder->onRaise);  // moving hands it on
  // Still one: the move neither drops the subscription nor adds a second, and from here `moved` is
  // the one that ends it.
  EXPECT_EQ(EventProvider<>::Count(raised->NameKey()), 1u);
  moved.Reset();
  EXPECT_EQ(EventProvider<>::Count(raised->NameKey()), 0u);
  // The holder goes with its node, and its onData subscription ends without an explicit Reset.
  engine->DestroyImmediate(holder->GetNode());
  EXPECT_EQ(DataProvider<int32_t>::FindChannel(data->Key())->subscribers.callbacks.size(), 1u);  // the mirror alone
  data->SetValue(2);
  // Taken out so that a subscription is still held when the registries are cleared under it.
  Subscription stale = raised->SubscribeOnInvoked(Callback<>::Function([](void*) {}, nullptr));
  ClearRegistries();
  EXPECT_FALSE(stale.Connected());
  stale.Reset();  // its channel went with the clear: nothing to touch
}

TEST_F(DataBank, EventSubscriptionsGoByNameWhateverTheKeyMode) {
  // One asset is keyed by identity and the other by name, yet a subscriber added through `a` hears
  // a raise through `b` and one through the accessor, hence 2. For events the key mode does not
  // separate assets of the same name.
  auto* a = MakeAsset<ScriptableEvent<>>("onLanding", false);
  a->UseNameAsKey = false;
  auto* b = MakeAsset<ScriptableEvent<>>("onLanding");
  int heard = 0;
  auto cb = Callback<>::Function([](void* n) { ++*static_cast<int*>(n); }, &heard);
  a->AddOnInvoked(cb);
  b->Invoke();
  EventAccessor<> accessor("onLanding");
  accessor.Invoke();
  EXPECT_EQ(heard, 2);
}

// --- listener components ---------------------------------------------------------

class DataBankListeners : public GameTest {
 protected:
  // An active node in a scene of its own. Tests that need a listener fully set up before it is
  // enabled switch the node off first.
  engine::Node* node = engine->Scenes().CreateScene("s")->CreateNode("listener");
};

TEST_F(DataBankListeners, RaiseOnEnableFiresOnlyForAValueEverWritten) {
  auto* flag = MakeAsset<BoolScriptableData>("touching");
  node->SetActive(false);
  auto* l = node->AddComponent<BoolScriptableDataListener>();
  l->m_data = flag;
  l->raiseOnEnable = true;
  gametest::Journal j;
  l->OnChanged.AddListener([&](const bool& v) { j.Add(v ? "changed true" : "changed false"); });
  l->OnTrue.AddListener([&] { j.Add("true"); });
  l->OnFalse.AddListener([&] { j.Add("false"); });
  node->SetActive(true);
  // The flag has no value yet, so enabling raises nothing, not even the default false.
  EXPECT_TRUE(j.lines.empty());
  flag->SetValue(true);
  node->SetActive(false);
  flag->SetValue(false);  // not heard while disabled
  // The listener missed the change to false, but raiseOnEnable makes it report the current value
  // as it is enabled, which brings it up to date.
  node->SetActive(true);  // heard again at enable
  // OnChanged comes first, followed by either OnTrue or OnFalse, according to the value.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"changed true", "true", "changed false", "false"}));
}

TEST_F(DataBankListeners, AVectorListenerRaisesTheWholeValueThenEachAxis) {
  auto* v = MakeAsset<Vector2ScriptableData>("drag");
  auto* l = node->AddComponent<Vector2ScriptableDataListener>();
  gametest::Journal j;
  l->OnChanged.AddListener([&](const engine::Vec2&) { j.Add("v"); });
  l->OnXChanged.AddListener([&](const float& x) { j.Add("x " + std::to_string(int(x))); });
  l->OnYChanged.AddListener([&](const float& y) { j.Add("y " + std::to_string(int(y))); });
  // The component is already enabled, so SetData has to subscribe it itself; assigning the field
  // after enabling would not be enough.
  l->SetData(v);
  v->SetValue({4, 5});
  EXPECT_EQ(j.lines, (std::vector<std::string>{"v", "x 4", "y 5"}));
}

TEST_F(DataBankListeners, SetDataRebindsAndRaisesWhenAsked) {
  auto* a = MakeAsset<IntScriptableData>("a");
  auto* b = MakeAsset<IntScriptableData>("b");
  b->SetValue(6);
  auto* l = node->AddComponent<IntScriptableDataListener>();
  l->raiseOnSet = true;
  std::vector<int32_t> heard;
  l->OnChanged.AddListener([&](const int32_t& v) { heard.push_back(v); });
  l->SetData(a);  // never written: nothing raised
  // `b` already holds 6, and raiseOnSet reports it at once. The binding to `a` ends here, so the 1
  // written next goes unheard and the 2 written to `b` is heard.
  l->SetData(b);
  a->SetValue(1);
  b->SetValue(2);
  EXPECT_EQ(heard, (std::vector<int32_t>{6, 2}));
}

TEST_F(DataBankListeners, AnEventListenerStopsHearingOnceDestroyed) {
  auto* e = MakeAsset<ScriptableEvent<>>("onLevelLoaded");
  auto* l = node->AddComponent<ScriptableEventListener>();
  l->m_event = e;
  l->OnEnable();  // it was enabled before the event was set
  int heard = 0;
  l->OnInvoked.AddListener([&] { ++heard; });
  e->Invoke();
  // The second raise finds no subscriber. The count below confirms that the registration itself is
  // gone, not just the delivery.
  engine->DestroyImmediate(node);
  e->Invoke();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(EventProvider<>::Count(KeyView{"onLevelLoaded", 0}), 0u);
}

TEST_F(DataBankListeners, RawListenersCarryTheTextForm) {
  auto* data = MakeAsset<IntScriptableData>("score");
  auto* evt = MakeAsset<FloatScriptableEvent>("onShake");
  node->SetActive(false);
  auto* dl = node->AddComponent<RawScriptableDataListener>();
  dl->m_data = data;
  auto* el = node->AddComponent<RawScriptableEventListener>();
  el->m_event = evt;
  std::vector<std::string> heard;
  // The untyped listeners hand on text whatever the type behind them, so the int 12 arrives as
  // "12" and the float as "0.5".
  dl->m_event.AddListener([&](const std::string& s) { heard.push_back("data " + s); });
  el->OnInvoked.AddListener([&](const std::string& s) { heard.push_back("event " + s); });
  node->SetActive(true);
  data->SetValue(12);
  evt->Invoke(0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"data 12", "event 0.5"}));
}

}  // namespace
