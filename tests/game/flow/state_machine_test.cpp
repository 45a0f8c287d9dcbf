// The data-described state machine: start, automatic and requested transitions,
// conditions, and the named events with their listener components.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/log.h"
#include "game/flow/state_machine.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;
using gametest::GameTest;
using Mode = StateTransition::TransitionMode;
using Cmp = ConditionData::Comparison;

// Tests add states and transitions to `machine`, call StartMachine, then drive it with
// StartTransition or Step. Where Listen is called matters: before StartMachine it also records the
// entry into the starting state, after it the journal begins empty.
class StateMachine : public GameTest {
 public:
  // `basic` adds the behaviour that raises the state's named enter and exit events. Pass false for
  // a state that should run just the behaviours a test pushes itself.
  State* AddState(const std::string& name, bool basic = true) {
    State* s = MakeAsset<State>(name);
    if (basic) s->stateBehaviours.push_back(std::make_unique<BasicStateBehaviour>());
    return s;
  }
  // The returned reference is to the element stored in the machine's own list, so a condition
  // pushed through it reaches the machine. Use it in the same statement, as the callers do: the
  // next AddTransition grows that list and may move the elements.
  StateTransition& AddTransition(State* from, State* to, Mode mode) {
    StateTransition t;
    t.startState = from;
    t.endState = to;
    t.transitionMode = mode;
    machine->_stateTransitions.push_back(std::move(t));
    return machine->_stateTransitions.back();
  }
  // A condition that holds while `flag` is true.
  std::unique_ptr<ConditionData> WhenTrue(Data::BoolScriptableData* flag) {
    auto c = std::make_unique<BoolConditionData>();
    c->m_Data = flag;
    // This selects the constant m_ComparedLocal as the other side, so the test reads `flag ==
    // true`. A flag that was never written reads as false, and the condition then fails.
    c->m_compareLocal = true;
    c->m_ComparedLocal = true;
    c->m_comparison = Cmp::Equals;
    return c;
  }
  // Records every named enter, exit and transition event of these states.
  void Listen(std::initializer_list<State*> states) {
    // Two events are registered for a state: Menu gives OnMenuEnter and OnMenuExit. The journal
    // gets the event's payload, the state's name, and not the key, so an exit and an entry of Menu
    // both appear as a plain "Menu".
    for (State* s : states)
      for (const char* what : {"Enter", "Exit"}) {
        // `keys` is a deque because emplace_back leaves its existing strings where they are. The
        // address of this string goes into the callback below, and a growing vector would move it.
        const std::string& key = keys.emplace_back("On" + s->Name() + what);
        Data::EventProvider<std::string>::RegisterEvent(
            Data::KeyView{key, 0},
            Data::Callback<const std::string&>::Function(
                [](void* j, const std::string& n) { static_cast<gametest::Journal*>(j)->Add(n); }, &journal, &key));
      }
    // The key is built from the description's name, GameFlow. This registration stands outside the
    // loop, so Listen({}) still records transitions.
    Data::EventProvider<const StateTransition*>::RegisterEvent(
        Data::KeyView{"OnGameFlowTransition", 0},
        Data::Callback<const StateTransition* const&>::Function(
            [](void* self, const StateTransition* const& t) {
              auto* me = static_cast<StateMachine*>(self);
              // Both ends are dereferenced, so a transition heard here needs a start state and an
              // end state.
              me->journal.Add("transition " + t->startState->Name() + ">" + t->endState->Name());
              // The pointer is kept as well as the names, so a test can tell apart transitions
              // that join the same two states.
              me->transitions.push_back(t);
            },
            this));
  }
  void StartMachine() {
    manager = scene->CreateNode("machine")->AddComponent<StateMachineManager>();
    // The description is set before the first Step, because it is that frame which starts the
    // machine.
    manager->description = machine;
    Step();
  }
  // Runner() is null when the machine has no starting state, so call this only once a machine has
  // really started.
  IStateBehaviour* Current() const { return manager->Runner()->CurrentState(); }

  // The GameTest base is constructed before these initialisers run, so `engine` and MakeAsset can
  // already be used here.
  engine::Scene* scene = engine->Scenes().CreateScene("s");
  // The name is part of what the tests expect: it appears in the key OnGameFlowTransition and in
  // the logged error text. Renaming it means changing both.
  StateMachineDescription* machine = MakeAsset<StateMachineDescription>("GameFlow");
  StateMachineManager* manager = nullptr;
  // Callbacks hold this member's address, so it has to live as long as events can be raised in the
  // test body.
  gametest::Journal journal;
  std::deque<std::string> keys;
  std::vector<const StateTransition*> transitions;
};

TEST_F(StateMachine, StartsInItsStartingStateWithoutATransitionEvent) {
  State* menu = AddState("Menu");
  machine->_startingState = menu;
  // Listening starts before the machine does, so the entry into Menu is recorded. The journal
  // holds no "transition" line because starting is not a transition.
  Listen({menu});
  StartMachine();
  EXPECT_EQ(Current(), menu);
  // The description exposes the same runner that the manager drives, which is how StartTransition
  // on the asset reaches the running machine.
  EXPECT_EQ(machine->Runner(), manager->Runner());
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Menu"}));
}

TEST_F(StateMachine, WithoutAStartingStateItLogsAndIgnoresRequests) {
  State* menu = AddState("Menu");
  // The start state is null, just like the machine's missing current state, and still a request
  // for Menu must not take this transition.
  AddTransition(nullptr, menu, Mode::Manual);
  // The capture has to exist before StartMachine, since the error is logged while the machine
  // starts.
  engine::log::Capture capture;
  StartMachine();
  EXPECT_TRUE(capture.Contains("The State Machine \"GameFlow\" needs a starting state.", engine::log::Level::Error));
  EXPECT_EQ(manager->Runner(), nullptr);
  machine->StartTransition(menu);  // ignored, no crash
  EXPECT_EQ(machine->Runner(), nullptr);
}

TEST_F(StateMachine, ATransitionRaisesItsEventThenExitsAndEntersWhileTheOldStateIsStillCurrent) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::Manual);
  StartMachine();
  // Registered after the start, so the entry into Menu is not in the journal.
  Listen({menu, game});
  std::vector<IStateBehaviour*> seenAtEnter;
  // This is a second subscriber of OnGameEnter. It was registered after the one from Listen and
  // runs after it, so "Game" comes before "Menu is current".
  Data::EventProvider<std::string>::RegisterEvent(
      Data::KeyView{"OnGameEnter", 0},
      Data::Callback<const std::string&>::Function(
          [](void* self, const std::string&) {
            auto* me = static_cast<StateMachine*>(self);
            me->journal.Add(me->Current() == nullptr ? "?" : me->Current()->Name() + " is current");
          },
          this));
  machine->StartTransition(game);
  // The order is the transition event, the exit of Menu, the entry of Game, and then the extra
  // subscriber, which still finds Menu as the current state. Code run from an enter event
  // therefore cannot read the new state from the runner.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"transition Menu>Game", "Menu", "Game", "Menu is current"}));
  EXPECT_EQ(Current(), game);
}

TEST_F(StateMachine, AnEmptyConditionListIsNeverTakenAutomaticallyButMayBeRequested) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::AutomaticAndManual);
  StartMachine();
  // Several frames pass without a change: an empty condition list does not count as fulfilled for
  // the automatic check, although the mode allows it.
  Step(3);
  EXPECT_EQ(Current(), menu);
  // The same transition is taken on request, where the conditions play no part.
  machine->StartTransition(game);
  EXPECT_EQ(Current(), game);
}

TEST_F(StateMachine, OnlyTheFirstOfTwoHoldingAutomaticTransitionsIsTakenAndOnePerFrame) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  State* lose = AddState("Lose");
  State* win = AddState("Win");
  auto* go = MakeAsset<Data::BoolScriptableData>("go");
  go->SetValue(true);
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::Automatic).transitionConditions.push_back(WhenTrue(go));
  AddTransition(menu, lose, Mode::Automatic).transitionConditions.push_back(WhenTrue(go));
  AddTransition(game, win, Mode::AutomaticAndManual).transitionConditions.push_back(WhenTrue(go));
  // Its condition holds as well, so the mode alone keeps it from being taken.
  AddTransition(menu, win, Mode::Manual).transitionConditions.push_back(WhenTrue(go));  // never automatic
  StartMachine();  // its first frame starts the machine, then checks once
  // In that first frame Menu>Game and Menu>Lose both hold, and the one listed earlier wins.
  // Game>Win holds too but waits, because a frame takes one transition at most.
  EXPECT_EQ(Current(), game);
  Step();
  EXPECT_EQ(Current(), win);
}

TEST_F(StateMachine, OfTwoRequestableTransitionsToOneStateTheEarlierIsTakenAndConditionsAreIgnored) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  // Nothing writes this flag, so it reads false and a condition on it fails.
  auto* never = MakeAsset<Data::BoolScriptableData>("never");
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::Automatic);  // not requestable
  AddTransition(menu, game, Mode::Manual).transitionConditions.push_back(WhenTrue(never));
  AddTransition(menu, game, Mode::AutomaticAndManual);
  StartMachine();
  // No states are given, so just the transition event is recorded.
  Listen({});
  machine->StartTransition(game);
  ASSERT_EQ(transitions.size(), 1u);
  // Element 0 is skipped because it is purely automatic, and element 1 comes before element 2
  // although its condition fails. The addresses are compared because the three transitions join
  // the same states and could not be told apart by name.
  EXPECT_EQ(transitions[0], &machine->_stateTransitions[1]);
  EXPECT_EQ(manager->Runner()->GetAvailableManualTransitions().size(), 0u);  // none out of Game
}

TEST_F(StateMachine, RequestingTheCurrentStateNeedsATransitionToItselfAndThenRunsExitAndEnter) {
  State* menu = AddState("Menu");
  machine->_startingState = menu;
  StartMachine();
  Listen({menu});
  machine->StartTransition(menu);
  // With no Menu>Menu transition in the list the request does nothing, not even an exit and a new
  // entry.
  EXPECT_TRUE(journal.lines.empty());
  // Added while the machine is running, and the next request already finds it, so the runner works
  // with the description's current list.
  AddTransition(menu, menu, Mode::Manual);
  machine->StartTransition(menu);
  // The first "Menu" is the exit and the second the entry, since both events carry the state's
  // name.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"transition Menu>Menu", "Menu", "Menu"}));
}

TEST_F(StateMachine, StateBehavioursRunInOrderAndAStateWithoutTheBasicOneRaisesNoNamedEvent) {
  // Without the basic behaviour this state raises neither OnQuietEnter nor OnQuietExit, even
  // though Listen registers for them below.
  State* quiet = AddState("Quiet", false);
  State* inner = AddState("Inner");
  auto* onEnter = MakeAsset<Data::ScriptableEvent<>>("quietEntered");
  auto evt = std::make_unique<EventStateBehaviour>();
  evt->onEnter = onEnter;
  quiet->stateBehaviours.push_back(std::move(evt));
  auto nested = std::make_unique<NestedState>();
  nested->state = inner;
  // Checked before the move further down, which leaves `nested` empty.
  EXPECT_EQ(nested->Name(), "NestedInner");
  quiet->stateBehaviours.push_back(std::move(nested));
  machine->_startingState = quiet;
  Listen({quiet, inner});
  onEnter->AddOnInvoked(
      Data::Callback<>::Function([](void* j) { static_cast<gametest::Journal*>(j)->Add("event"); }, &journal));
  StartMachine();
  // The behaviours run in the order they were pushed: the event first, then the nested state,
  // which passes the entry on to Inner, whose basic behaviour raises OnInnerEnter.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"event", "Inner"}));
}

struct ConditionCase {
  const char* what;
  // The three flags choose which operands the condition sees. The numbers are written in either
  // case, so a row can show that an unused operand is ignored.
  bool hasData;
  bool compareLocal;
  bool hasComparedData;
  int32_t data, local, compared;
  Cmp comparison;
  bool expected;
};

TEST_F(StateMachine, ConditionsCompareWithTheConstantOrAnotherValueAndAMissingOneAsMinusOne) {
  auto* a = MakeAsset<Data::IntScriptableData>("a");
  auto* b = MakeAsset<Data::IntScriptableData>("b");
  // A missing operand counts as -1. Without data the rows compare -1 with the constant 0, so Less
  // and NotEqual hold while Greater and Equals fail. With neither constant nor other value, 5 is
  // compared with -1 and Equals fails, although the unused constant is also 5. Where both are
  // given the constant decides: 5 equals 5, and the 9 is not looked at.
  const ConditionCase cases[] = {
      {"missing data: Less holds", false, true, false, 0, 0, 0, Cmp::Less, true},
      {"missing data: NotEqual holds", false, true, false, 0, 0, 0, Cmp::NotEqual, true},
      {"missing data: Greater fails", false, true, false, 0, 0, 0, Cmp::Greater, false},
      {"missing data: Equals fails", false, true, false, 0, 0, 0, Cmp::Equals, false},
      {"no constant and no other value", true, false, false, 5, 5, 0, Cmp::Equals, false},
      {"constant wins over the other value", true, true, true, 5, 5, 9, Cmp::Equals, true},
      {"the other value", true, false, true, 5, 0, 9, Cmp::Less, true},
      {"constant greater", true, true, false, 7, 3, 0, Cmp::Greater, true},
  };
  for (const auto& c : cases) {
    IntConditionData cond;
    cond.m_Data = c.hasData ? a : nullptr;
    cond.m_compareLocal = c.compareLocal;
    cond.m_ComparedData = c.hasComparedData ? b : nullptr;
    cond.m_ComparedLocal = c.local;
    cond.m_comparison = c.comparison;
    a->SetValue(c.data);
    b->SetValue(c.compared);
    // The row's text is printed on a failure, since the line number is the same for the whole
    // table.
    EXPECT_EQ(cond.Value(), c.expected) << c.what;
  }
}

// Adds nothing to the fixture; it gives the listener components a test suite of their own.
class StateListeners : public StateMachine {};

TEST_F(StateListeners, AStateEventListenerHearsOnlyWhenSomethingIsBoundAndWhileEnabled) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::Manual);
  AddTransition(game, menu, Mode::Manual);
  engine::Node* n = scene->CreateNode("listeners");
  // The node is inactive while the components are set up, so that they are enabled with their
  // states and listeners already in place.
  n->SetActive(false);
  // It watches Game, but nothing is added to its events, so it has no one to tell.
  auto* unbound = n->AddComponent<StateEventListener>();
  unbound->state = game;
  auto* bound = n->AddComponent<MultiStateEventListener>();
  bound->states = {menu, game};
  std::vector<std::string> heard;
  bound->onEnterState.AddListener([&](const std::string& s) { heard.push_back("enter " + s); });
  bound->onExitState.AddListener([&](const std::string& s) { heard.push_back("exit " + s); });
  n->SetActive(true);
  StartMachine();
  machine->StartTransition(game);
  // Switched off before the way back, so the exit of Game and the second entry of Menu go unheard.
  n->SetActive(false);
  machine->StartTransition(menu);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Menu", "exit Menu", "enter Game"}));
  // The node is inactive by now, so the count also shows that `bound`, which did hear Game being
  // entered, has given up its subscription.
  EXPECT_EQ(Data::EventProvider<std::string>::Count(Data::KeyView{"OnGameEnter", 0}), 0u);
}

TEST_F(StateListeners, ATransitionListenerEnabledBeforeTheMachineRunsHearsNothingUntilReEnabled) {
  State* menu = AddState("Menu");
  State* game = AddState("Game");
  machine->_startingState = menu;
  AddTransition(menu, game, Mode::Manual);
  AddTransition(game, menu, Mode::Manual);
  engine::Node* n = scene->CreateNode("t");
  auto* l = n->AddComponent<StateTransitionListener>();
  // The node is active, so the component is enabled as it is added, before it has a machine and
  // before that machine has a runner.
  l->stateMachine = machine;
  l->startState = menu;
  l->endState = game;
  int heard = 0;
  l->onTransition.AddListener([&](const StateTransition* const&) { ++heard; });
  StartMachine();
  machine->StartTransition(game);
  // The round trip ends in Menu again, which the later request for Game needs as its starting
  // point.
  machine->StartTransition(menu);
  EXPECT_EQ(heard, 0);
  // Switching off and on enables the listener a second time, now that the machine is running and
  // there is something to subscribe to.
  n->SetActive(false);
  n->SetActive(true);
  machine->StartTransition(game);  // menu > game: heard
  machine->StartTransition(menu);  // game > menu: another pair, not heard
  EXPECT_EQ(heard, 1);
}

}  // namespace
