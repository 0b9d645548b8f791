// The state machine: hook order per transition, refused transitions, self-transitions,
// re-entrant hooks and the stored form.
#include "core/fsm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Hooks write here from any machine in a test. Tests that run several machines, or reload one,
// clear it in between so that only the later calls are compared.
std::vector<std::string> g_trace;

class FsmTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
  }
  // A hook that writes "<name>(<its arguments>)" into the trace.
  static const Function* hook(const std::string& name) {
    // The lambda keeps its own copy of the name, since the registered function outlives this call.
    // The number of arguments shows in the entry, which tells the two kinds of hook apart: begin
    // hooks give "b1(ud,jump)", with user data and transition data, and exit hooks give "e1(ud)".
    return functions().define("test.fsm." + name, [name](CallArgs args) {
      std::string line = name + "(";
      for (size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + args[i].toString();
      g_trace.push_back(line + ")");
      return Value();
    });
  }
};

struct Step {
  Value to;
  // Left empty it is nil, which a begin hook writes as "b2(ud,nil)".
  Value data;
};

TEST_F(FsmTest, TransitionSequences) {
  const Function* b1 = hook("b1");
  const Function* b2 = hook("b2");
  const Function* b3 = hook("b3");
  const Function* e1 = hook("e1");
  const Function* e2 = hook("e2");
  const Function* e3 = hook("e3");
  struct Case {
    const char* what;
    // Each row gives the state left, the state entered, the begin hooks run on that transition,
    // and the exit hooks stored for leaving the new state later.
    std::vector<FsmRow> rows;
    std::vector<Step> steps;
    std::vector<std::string> trace;
    Value finalState;
  };
  // The third case shows why exit hooks are stored on entry. Entering C from A stores e1 and
  // entering it from B stores e2. The steps C, B, C, A therefore run e1 and b2 on the first
  // departure from C, and e2 and b1 on the second, although C is the state left both times.
  const std::vector<Case> cases = {
      {"the first transition runs no exit hooks, then the begin hooks in order",
       {{"invalid", "air", {b1, b2}, {e1}}},
       {{"air", "jump"}},
       {"b1(ud,jump)", "b2(ud,jump)"},
       "air"},
      {"leaving a state runs the exit hooks its entry stored, then the new row's begin hooks",
       {{"A", "B", {b1}, {e1}}, {"B", "C", {b2}, {e2}}},
       {{"B", 1}, {"C", 2}},
       {"b1(ud,1)", "e1(ud)", "b2(ud,2)"},
       "C"},
      {"exit hooks depend on how the state was entered, not on where the machine goes",
       {{"A", "C", {}, {e1}},
        {"B", "C", {}, {e2}},
        {"C", "A", {b1}, {}},
        {"C", "B", {b2}, {}},
        {"A", "B", {}, {}}},
       {{"C", {}}, {"B", {}}, {"C", {}}, {"A", {}}},
       {"e1(ud)", "b2(ud,nil)", "e2(ud)", "b1(ud,nil)"},
       "A"},
      {"a self-transition runs the stored exit hooks, its begin hooks, and stores its own",
       {{"walk", "air", {}, {e1}}, {"air", "air", {b1}, {e2}}, {"air", "walk", {b2}, {}}},
       {{"air", {}}, {"air", "again"}, {"air", "thrice"}, {"walk", {}}},
       {"e1(ud)", "b1(ud,again)", "e2(ud)", "b1(ud,thrice)", "e2(ud)", "b2(ud,nil)"},
       "walk"},
      {"a refused transition runs nothing and keeps the stored exit hooks",
       {{"A", "B", {}, {e1}}, {"B", "C", {b2}, {}}},
       {{"B", {}}, {"hang", {}}, {"C", {}}},
       {"e1(ud)", "b2(ud,nil)"},
       "C"},
      {"a state without outgoing rows refuses everything",
       {{"walk", "dead", {b1}, {e1}}},
       {{"dead", {}}, {"walk", {}}, {"dead", {}}},
       {"b1(ud,nil)"},
       "dead"},
      {"a later row for the same pair replaces the earlier one",
       {{"A", "B", {b1}, {e1}}, {"A", "B", {b2}, {e2}}, {"B", "A", {}, {}}},
       {{"B", {}}, {"A", {}}},
       {"b2(ud,nil)", "e2(ud)"},
       "A"},
      {"a list ends at its first missing entry; a hook listed twice runs twice",
       {{"A", "B", {nullptr, b1}, {b3, b3}}, {"B", "C", {b2, nullptr, b1}, {e3}}},
       {{"B", {}}, {"C", {}}},
       {"b3(ud)", "b3(ud)", "b2(ud,nil)"},
       "C"},
      {"states are compared as values: numbers and texts alike",
       {{1, 2, {b1}, {}}, {2, "2", {b2}, {}}},
       {{2.0, {}}, {"2", {}}},
       {"b1(ud,nil)", "b2(ud,nil)"},
       "2"},
  };
  for (const auto& c : cases) {
    g_trace.clear();
    // The machine starts in the first row's source state. That state was not entered by a
    // transition, so no exit hooks are stored for it and the first transition runs none.
    FSM fsm(c.rows, c.rows.front().from, "ud");
    for (const auto& s : c.steps) fsm.gotoState(s.to, s.data);
    EXPECT_EQ(g_trace, c.trace) << c.what;
    // Values of different types stay distinct: in the last case 2.0 matches the row for the number
    // 2, while the text "2" is a separate state with its own transition.
    EXPECT_EQ(fsm.getCurrentState(), c.finalState) << c.what;
  }
}

TEST_F(FsmTest, RefusedTransitionsWarnAndReturnTheUnchangedState) {
  const Function* e1 = hook("e1");
  FSM fsm({{"invalid", "walk", {}, {e1}}, {"walk", "air", {}, {}}}, "invalid", "ud");
  EXPECT_EQ(fsm.gotoState("walk"), Value("walk"));
  // Kept as a pointer so that the check after the refusals can ask for the very same list, not
  // just an equal one.
  FsmHookListPtr stored = fsm.currentStateEndCallbacks();
  ASSERT_TRUE(stored);

  // Created after the first transition, so the lines of that transition are not among those
  // compared below.
  LogCapture log;
  EXPECT_EQ(fsm.gotoState("hang", "data"), Value("walk"));
  EXPECT_EQ(fsm.gotoState(Value()), Value("walk"));
  // The current and requested states are logged before the table is consulted, so a refused
  // request leaves three lines and an accepted one only the first two. A nil target is refused
  // like an unknown state.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Current state: walk",
                             "To state: hang",
                             "WARNING: Unexpected from state(walk) to state(hang).",
                             "Current state: walk",
                             "To state: nil",
                             "WARNING: Unexpected from state(walk) to state(nil).",
                         }));
  EXPECT_EQ(fsm.currentStateEndCallbacks(), stored);
  EXPECT_TRUE(g_trace.empty());

  log.clear();
  EXPECT_EQ(fsm.gotoState("air"), Value("air"));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Current state: walk", "To state: air"}));
  // Leaving "walk" runs the e1 stored on its entry, so the two refusals in between have neither
  // run nor dropped it.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"e1(ud)"}));
}

TEST_F(FsmTest, AMachineWithoutAStateWritesNil) {
  // A default machine has no rows and a nil state, so the request is refused and nil is returned.
  FSM fsm;
  LogCapture log;
  EXPECT_TRUE(fsm.gotoState("walk").isNil());
  EXPECT_TRUE(log.contains("WARNING: Unexpected from state(nil) to state(walk)."));
}

TEST_F(FsmTest, RowsWithoutAStateAreLeftOut) {
  const Function* b1 = hook("b1");
  LogCapture log;
  // A row needs both a source and a target. The first two rows each lack one and are dropped with
  // a message, while the valid third row still works.
  FSM fsm({{Value(), "A", {b1}, {}}, {"A", Value(), {b1}, {}}, {"A", "B", {b1}, {}}}, "A", "ud");
  EXPECT_EQ(log.count("names no state"), 2u);
  EXPECT_FALSE(fsm.hasTransition("A", Value()));
  EXPECT_EQ(fsm.gotoState("B"), Value("B"));
}

TEST_F(FsmTest, HooksMayRequestTheNextTransition) {
  // The hero's hooks change state from inside a hook (landing from a jump into a walk).
  FSM* machine = nullptr;
  // Captures the pointer by reference because the hook must exist before the rows that name it,
  // and so before the machine. It is dereferenced only when gotoState() runs the hook, by which
  // time the pointer has been set.
  const Function* toWalk = functions().define("test.fsm.toWalk", [&](CallArgs) {
    g_trace.push_back("toWalk");
    machine->gotoState("walk");
    return Value();
  });
  const Function* e1 = hook("e1");
  const Function* b2 = hook("b2");
  FSM fsm({{"invalid", "land", {toWalk}, {e1}}, {"land", "walk", {b2}, {}}}, "invalid", "ud");
  machine = &fsm;
  // The outer call returns the state the machine ended in, "walk", not the "land" it was asked
  // for.
  EXPECT_EQ(fsm.gotoState("land"), Value("walk"));
  // The exit hook e1 of "land" runs inside the nested call. The new state and its exit hooks must
  // therefore be stored before the begin hooks run, or the nested transition would start from the
  // old state.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"toWalk", "e1(ud)", "b2(ud,nil)"}));
  // The "walk" row has no exit hooks. Once the nested call returns, the outer transition must not
  // put back the list that belongs to "land".
  EXPECT_FALSE(fsm.currentStateEndCallbacks() && !fsm.currentStateEndCallbacks()->empty());
}

TEST_F(FsmTest, TheUserDataIsTheActorsGameObjectAndIsNotOwned) {
  auto node = Node::create("hero");
  GameObject* go = node->gameObject();
  std::vector<EngineObject*> seen;
  const Function* b = functions().define("test.fsm.seeUserData", [&](CallArgs args) {
    seen.push_back(arg(args, 0).asObject());
    return Value();
  });
  auto fsm = FSM::create({{"invalid", "air", {b}, {}}}, "invalid", go);
  fsm->gotoState("air");
  // The hook receives the game object itself, compared by address, as its first argument.
  EXPECT_EQ(seen, (std::vector<EngineObject*>{go}));

  auto record = Table::make();
  std::weak_ptr<Table> weak = record;
  FSM holdsARecord({}, "A", record);
  // Drops the last owning reference. The record expires although the machine was given it, so
  // whoever creates a machine must keep its user data alive for as long as hooks may use it.
  record.reset();
  EXPECT_TRUE(weak.expired()) << "the machine does not keep its user data alive";
}

TEST_F(FsmTest, TheClassIsRegisteredUnderItsId) {
  // Loading finds the class by this id, so it has to stay the same for stored machines to be
  // readable.
  const ClassInfo* c = classes().findById(985);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "FSM");
  EXPECT_EQ(&FSM::classInfoStatic(), c);
  InstancePtr made = c->factory();
  ASSERT_TRUE(std::dynamic_pointer_cast<FSM>(made));
  // The factory gives an empty machine with a nil state; loadFields() supplies the rest.
  EXPECT_TRUE(std::dynamic_pointer_cast<FSM>(made)->getCurrentState().isNil());
}

// The stored form, read back through the class's factory as a load does.
class FsmStoredFormTest : public FsmTest {
 protected:
  std::shared_ptr<FSM> reload(const Table& stored) {
    // Starts from the empty machine the factory makes, so whatever the result contains came from
    // the stored table.
    auto fsm = std::dynamic_pointer_cast<FSM>(classes().findById(FSM::CLASS_ID)->factory());
    fsm->loadFields(stored);
    return fsm;
  }
};

TEST_F(FsmStoredFormTest, FourFieldsWithHooksAsFunctions) {
  const Function* b1 = hook("b1");
  const Function* e1 = hook("e1");
  auto node = Node::create("apple");
  FSM fsm({{"invalid", "passiveair", {b1}, {e1, nullptr, b1}}, {"passiveair", "walk", {}, {}}},
          "invalid", node->gameObject());
  fsm.gotoState("passiveair");

  Table out;
  fsm.saveFields(out);
  std::vector<std::string> names;
  for (const auto& [k, v] : out.entries()) names.push_back(k.asText());
  // The comparison is ordered, so it fixes the sequence in which the fields are written as well as
  // their names.
  EXPECT_EQ(names, (std::vector<std::string>{"transTbl", "currentState", "userData",
                                             "currentStateEndCallbacks"}));
  EXPECT_EQ(out.get("currentState"), Value("passiveair"));
  EXPECT_EQ(out.get("userData").asObject(), node->gameObject());

  // The table is nested by source state, then target state, and ends in a record with the two hook
  // lists.
  TablePtr record = out.getTable("transTbl")->getTable("invalid")->getTable("passiveair");
  ASSERT_TRUE(record);
  TablePtr begin = record->getTable("beginCallbacks");
  TablePtr end = record->getTable("endCallbacks");
  ASSERT_TRUE(begin && end);
  EXPECT_EQ(begin->listValues(), (std::vector<Value>{Value(b1)}));
  EXPECT_EQ(end->listValues(), (std::vector<Value>{Value(e1)})) << "a list ends at a gap";
  // Compares table pointers: the machine's stored exit hooks and the row's end list are one shared
  // table, not two equal ones.
  EXPECT_EQ(out.getTable("currentStateEndCallbacks"), end)
      << "the stored exit hooks are the row's list, written once";
  // A row without hooks is still written, since its presence alone is what permits the transition.
  EXPECT_TRUE(out.getTable("transTbl")->getTable("passiveair")->getTable("walk"));

  auto loaded = reload(out);
  EXPECT_EQ(loaded->getCurrentState(), Value("passiveair"));
  EXPECT_EQ(loaded->userData().asObject(), node->gameObject());
  EXPECT_EQ(loaded->gotoState("walk"), Value("walk"));
  // The hooks print their user data as text, and for a game object that text is its description.
  const std::string ud = node->gameObject()->describe();
  // b1 was written before the save and e1 by the loaded machine on leaving "passiveair". Only the
  // stored exit list could have supplied e1, because the loaded machine did not make the entry
  // itself.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"b1(" + ud + ",nil)", "e1(" + ud + ")"}))
      << "the loaded machine goes on with the saved exit hooks";
}

TEST_F(FsmStoredFormTest, ANewMachineStoresNoExitHooks) {
  FSM fsm({{"invalid", "air", {}, {}}}, "invalid", 7);
  Table out;
  fsm.saveFields(out);
  // No transition has been made, so there is no exit list to store. The field is left out, and a
  // machine loaded without it has a null list.
  EXPECT_FALSE(out.has("currentStateEndCallbacks"));
  auto loaded = reload(out);
  EXPECT_FALSE(loaded->currentStateEndCallbacks());
  EXPECT_EQ(loaded->userData(), Value(7));
  EXPECT_TRUE(loaded->hasTransition("invalid", "air"));
}

TEST_F(FsmStoredFormTest, DamagedStoredFormsLoadAsMuchAsMakesSense) {
  const Function* b1 = hook("b1");
  struct Case {
    const char* what;
    std::function<void(Table&)> damage;
    const char* logged;
    // Damage at the table, row or record level loses the transition. Damage inside a hook list
    // loses only the hooks, and the transition itself stays.
    bool keepsRowAToB;
  };
  const std::vector<Case> cases = {
      {"table not a record", [](Table& t) { t.set("transTbl", 3); }, "not a record", false},
      {"row not a record", [](Table& t) { t.getTable("transTbl")->set("A", "x"); },
       "from A are not a record", false},
      {"record not a record", [](Table& t) { t.getTable("transTbl")->getTable("A")->set("B", 1); },
       "from A to B is not a record", false},
      {"hooks not a list",
       [](Table& t) {
         t.getTable("transTbl")->getTable("A")->getTable("B")->set("beginCallbacks", true);
       },
       "not a list of hooks", true},
      {"a hook that is not a function",
       [](Table& t) {
         // Lists count from 1, so this replaces the only hook, b1, with a text.
         t.getTable("transTbl")
             ->getTable("A")
             ->getTable("B")
             ->getTable("beginCallbacks")
             ->set(1, "f");
       },
       "where a hook belongs", true},
  };
  for (const auto& c : cases) {
    FSM fsm({{"A", "B", {b1}, {}}}, "A", "ud");
    Table out;
    fsm.saveFields(out);
    // Changes the saved table in place, which is why each case saves a new machine.
    c.damage(out);
    LogCapture log;
    auto loaded = reload(out);
    EXPECT_TRUE(log.contains(c.logged)) << c.what;
    EXPECT_EQ(loaded->hasTransition("A", "B"), c.keepsRowAToB) << c.what;
    g_trace.clear();
    loaded->gotoState("B");
    // Holds for two reasons: in the first three cases the transition is refused because its row is
    // gone, and in the last two it is allowed but has no usable hook left.
    EXPECT_TRUE(g_trace.empty()) << c.what;
  }
}

TEST_F(FsmStoredFormTest, ARoundTripThroughAnImage) {
  const Function* b1 = hook("b1");
  const Function* e1 = hook("e1");
  const Function* e2 = hook("e2");
  const Function* unnamed = hook("unnamed");
  auto node = Node::create("hero");
  GameObject* hero = node->gameObject();
  // As in a level: the machine in its actor's record, hooks and the actor named by id.
  Permanents permanents;
  // Functions and the hero are written as these ids and turned back into the same objects on
  // reading, so encoding and decoding must be given the same declarations. The hook "unnamed" is
  // left out on purpose for the last check.
  permanents.declare(Value(b1), 102901);
  permanents.declare(Value(e1), 102902);
  permanents.declare(Value(e2), 102903);
  permanents.declare(Value(hero), 900);
  auto fsm = FSM::create({{"invalid", "air", {b1}, {e1}},
                          {"air", "walk", {}, {e2}},
                          {"walk", "air", {b1}, {e1}},
                          {"air", "air", {}, {e1}}},
                         "invalid", hero);
  // Enters "air" before the save, so the image has to carry the stored e1 along with the state.
  fsm->gotoState("air", "jump");
  auto record = Table::make();
  record->set("fsm", fsm);

  EncodeOptions out;
  out.permanents = &permanents;
  auto bytes = encodeImage(Value(record), out);
  ASSERT_TRUE(bytes) << bytes.error();

  DecodeOptions in;
  in.permanents = &permanents;
  auto image = decodeImage(bytes.value(), in);
  ASSERT_TRUE(image) << image.error();
  auto loaded = image->root.asTable()->get("fsm").asInstanceOf<FSM>();
  ASSERT_TRUE(loaded);
  // The machine is rebuilt as a new object, while its user data, declared as permanent, is the
  // original hero.
  EXPECT_NE(loaded, fsm);
  EXPECT_EQ(loaded->getCurrentState(), Value("air"));
  EXPECT_EQ(loaded->userData().asObject(), hero);
  EXPECT_TRUE(loaded->hasTransition("walk", "air"));
  EXPECT_TRUE(loaded->hasTransition("air", "air"));

  // Removes the b1 entry written before the save, leaving only what the loaded machine does.
  g_trace.clear();
  EXPECT_EQ(loaded->gotoState("walk"), Value("walk"));
  EXPECT_EQ(loaded->gotoState("air", 3), Value("air"));
  EXPECT_EQ(loaded->gotoState("hang"), Value("air"));
  const std::string ud = hero->describe();
  // Leaving "air" runs the saved e1, and entering "walk" stores e2. Going back to "air" runs e2
  // and then b1 with the data 3. The request for "hang" is refused and adds nothing.
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"e1(" + ud + ")", "e2(" + ud + ")", "b1(" + ud + ",3)"}))
      << "the loaded machine goes on from the saved state with the saved exit hooks";

  // Hooks are named by their ids, never copied: one without an id cannot be written.
  auto other = FSM::create({{"A", "B", {unnamed}, {}}}, "A", 1);
  // The function is registered by name, but that is not enough: without a declared id the whole
  // encoding fails.
  EXPECT_FALSE(encodeImage(Value(other), out));
}

}  // namespace
}  // namespace quop
