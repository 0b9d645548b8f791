// The script component's roll-up: the widgets a designer record gets, what their steps and
// toggles store, references dropped on objects, nested and cyclic records, and the editor's
// red apple knobs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actor/enemy/redapple/redapple_knobs.h"
#include "actor/pawn.h"
#include "core/fsm.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "editor/editor_selection.h"
#include "editor/user_rollup.h"
#include "engine/base/log.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/user_component.h"
#include "mechanics/switch.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/rollup_host.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

// A stored class that is neither an actor nor a state machine: opened like a record.
class Crate : public Instance {
 public:
  static const ClassInfo& classInfoStatic() {
    // The function-local static registers the class on the first call and hands back the same
    // ClassInfo after that, so the tests in this process share one registration. The lambda is the
    // factory that makes a fresh Crate.
    static const ClassInfo* info = classes().add(
        ClassInfo{990451, "test.Crate", nullptr, [] { return std::make_shared<Crate>(); }});
    return *info;
  }
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  // saveFields and loadFields must use the same key. "weight" is also the caption the roll-up
  // shows for the field, as in "weight: 3".
  void saveFields(Table& out) const override { out.set("weight", weight); }
  void loadFields(const Table& in) override { weight = in.getNumber("weight"); }
  // Both tests that use a Crate count on this start value: one expects the text "weight: 3", the
  // other steps it down once and expects 2.
  double weight = 3;
};

// The caption a widget shows, whichever class holds it. A checkbox without a label and any widget
// that is none of these three give an empty string, so buttons and reference buttons have no text
// to compare.
std::string textOf(const UIWidget& w) {
  if (auto* l = dynamic_cast<const Label*>(&w)) return l->textDrawer()->text();
  if (auto* in = dynamic_cast<const ParamInput*>(&w)) return in->label->textDrawer()->text();
  if (auto* box = dynamic_cast<const Checkbox*>(&w))
    return box->label ? box->label->textDrawer()->text() : std::string();
  return {};
}

// What a widget is, for comparing a roll-up's contents with a table.
std::string kindOf(const UIWidget& w) {
  if (dynamic_cast<const ParamInput*>(&w)) return "input";
  if (dynamic_cast<const Checkbox*>(&w)) return "check";
  // Asked before Button, so a reference button is reported as "ref" even if it is a Button as
  // well. Swapping the two checks could hide the difference the table tests for.
  if (dynamic_cast<const RefButton*>(&w)) return "ref";
  if (dynamic_cast<const Button*>(&w)) return "button";
  if (dynamic_cast<const Label*>(&w)) return "label";
  return "?";
}

class UserRollupTest : public EditorTest {
 protected:
  // The host lets go of its roll-ups first, while the objects they were built for still exist;
  // then the nodes go, and the base fixture last.
  void TearDown() override {
    host.drop();
    nodes.clear();
    EditorTest::TearDown();
  }
  // A free object with user components of these types.
  Node* objectWith(std::vector<int> types) {
    // The fixture owns the node. The raw pointer returned stays good when the vector grows, since
    // only the unique_ptr moves, and it ends with nodes.clear() in TearDown. Components are added
    // in the order given, which the wildcard cases depend on.
    nodes.push_back(Node::create("object"));
    for (int t : types) addUserComponent(*nodes.back()->gameObject(), t);
    return nodes.back().get();
  }
  // Has the host build its panes for this object and returns the nth user roll-up, or null if
  // there is none, which is why some callers assert on it. Call it again to see a change made to
  // the record from outside.
  UserRollup* inspect(Node* n, size_t nth = 0) {
    host.refreshEditingObject(n->gameObject());
    return host.find<UserRollup>(nth);
  }
  // The cast is unchecked, so `type` must be one that belongs to a user component.
  static UserComponent* user(Node* n, int type) {
    return static_cast<UserComponent*>(n->gameObject()->find(type));
  }
  // A reference drag from the button, let go over `target`.
  static void dropReference(RefButton& button, Node* target) {
    // The steps of a drag in their order: the button starts the assignment, the node under the
    // pointer is named, and the assignment is carried out. No mouse events are involved.
    button.actionBeginHandler();
    RefAssignmentManager::setAssignedNode(target);
    RefAssignmentManager::performAssignment();
  }

  // Members are destroyed in reverse order, so without the explicit drop in TearDown the nodes
  // would go before the host.
  RollupHostStub host;
  std::vector<std::unique_ptr<Node>> nodes;
};

// Fifteen entries are added to the switch's record, and sixteen rows are expected. Five entries
// get no widget at all: the two strings, the pawn, the state machine and the engine object. The
// crate and the nested tables each get a label followed by their own fields.
TEST_F(UserRollupTest, ARecordOfEveryKindGetsItsWidgetsInOrderAndNestedRecordsIndented) {
  Node* n = objectWith({GAMEPLAY_SWITCH_TYPE});
  TablePtr record = user(n, GAMEPLAY_SWITCH_TYPE)->extraData();
  const Function* poke = functions().define("test.poke", [](CallArgs) { return Value(); });
  auto stepped = UserDataDesc::create(Value(1.0), "number");
  stepped->setStep(0.25);
  record->set("stepped", Value(stepped));
  record->set("enabled", Value(UserDataDesc::create(Value(true), "boolean")));
  record->set("label", Value(UserDataDesc::create(Value("text"), "string")));
  record->set("action", Value(UserDataDesc::create(Value(poke), "function")));
  // A component type in place of a kind name makes the entry a reference. It starts with an empty
  // value, so its button has nothing assigned yet.
  record->set("door", Value(UserDataDesc::create(Value(), Value(GAMEPLAY_DOOR_TYPE))));
  record->set("anything", Value(UserDataDesc::create(Value(), Value(WILDCARD_TYPE))));
  record->set("speed", 100);
  record->set("name", "plain text");
  record->set("on", false);
  record->set("callback", Value(poke));
  // An actor and a state machine are passed over without even a label, unlike the crate below,
  // which is opened.
  record->set("pawn", Value(std::make_shared<actor::Pawn>()));
  record->set("machine", Value(std::make_shared<FSM>()));
  record->set("crate", Value(std::make_shared<Crate>()));
  record->set("self", Value(n));  // an engine object
  TablePtr nested = record->ensureTable("nested");
  nested->set("depth", 1);
  TablePtr deeper = nested->ensureTable("deeper");
  deeper->set(Value(1), 7);             // a list: shown by its place
  deeper->set("back", Value(record));   // a cycle back to the top
  nested->set("again", Value(deeper));  // met again: its label only

  UserRollup* r = inspect(n);
  ASSERT_NE(r, nullptr);
  struct Row {
    // An empty text means the text is not compared, as for buttons and references. The x grows by
    // 20 with each level: 10 for the record itself, 30 inside "crate" and "nested", 50 inside
    // "deeper".
    const char* kind;
    const char* text;
    double x;
  } rows[] = {
      {"input", "stepped: 1", 10},
      {"check", "enabled", 10},
      {"button", "", 10},
      {"ref", "", 10},
      {"ref", "", 10},
      {"input", "speed: 100", 10},
      {"check", "on", 10},
      {"button", "", 10},
      {"label", "crate", 10},
      {"input", "weight: 3", 30},
      {"label", "nested", 10},
      {"input", "depth: 1", 30},
      {"label", "deeper", 30},
      {"input", "1: 7", 50},
      {"label", "back", 50},
      {"label", "again", 30},
  };
  // The switch's own fields come first, in the order its set-up wrote them.
  const size_t own = r->widgets.size() - std::size(rows);
  // `own` is unsigned and would wrap around if there were fewer widgets than rows. This stops the
  // test before it is used as an index.
  ASSERT_GE(r->widgets.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const UIWidget& w = *r->widgets[own + i];
    EXPECT_EQ(kindOf(w), rows[i].kind);
    if (*rows[i].text) {
      EXPECT_EQ(textOf(w), rows[i].text);
    }
    EXPECT_EQ(w.getPos().x, rows[i].x);
  }
  // Each widget stands below the one before it.
  for (size_t i = 1; i < r->widgets.size(); ++i)
    EXPECT_GT(r->widgets[i]->getPos().y, r->widgets[i - 1]->getPos().y);
  EXPECT_EQ(textOf(*r->headLabel), "User: Switch");
  EXPECT_EQ(r->node()->child(1), r->minusButton->node());
  deeper->remove("back");  // the record would keep itself alive
}

TEST_F(UserRollupTest, StepsAndTogglesStoreIntoTheRecord) {
  Node* n = objectWith({GAMEPLAY_DOOR_TYPE});
  UserComponent* c = user(n, GAMEPLAY_DOOR_TYPE);
  // A new record replaces whatever the door's set-up made, so widget indices start at 0 with
  // "stepped" and follow the order of the set calls.
  TablePtr record = Table::make();
  auto stepped = UserDataDesc::create(Value(1.0), "number");
  stepped->setStep(0.25);
  auto flag = UserDataDesc::create(Value(false), "boolean");
  std::vector<const Component*> calledWith;
  // Notes the component each call is given, so the test can tell that both function buttons pass
  // the inspected one.
  const Function* probe = functions().define("test.probe", [&](CallArgs a) {
    calledWith.push_back(arg(a, 0).asComponent());
    return Value();
  });
  record->set("stepped", Value(stepped));
  record->set("flag", Value(flag));
  record->set("speed", 100);
  record->set("copy", 5);
  record->set("on", true);
  record->set("run", Value(UserDataDesc::create(Value(probe), "function")));
  record->set("call", Value(probe));
  record->set("crate", Value(std::make_shared<Crate>()));
  c->setExtraData(record);
  UserRollup* r = inspect(n);
  // One widget for each of the first seven entries, then two for the crate: its label at 7 and its
  // weight at 8.
  ASSERT_EQ(r->widgets.size(), 9u);
  auto input = [&](size_t i) { return dynamic_cast<ParamInput*>(r->widgets[i].get()); };
  auto check = [&](size_t i) { return dynamic_cast<Checkbox*>(r->widgets[i].get()); };
  auto button = [&](size_t i) { return dynamic_cast<Button*>(r->widgets[i].get()); };

  for (const char* text : {"stepped: 1.25", "stepped: 1.5", "stepped: 1.75"}) {
    input(0)->upButton->clickHandler();
    EXPECT_EQ(textOf(*input(0)), text);
  }
  // Eight steps of 0.25 down from 1.75 give -0.25. Quarters are exact in binary, so comparing with
  // equality is sound.
  for (int i = 0; i < 8; ++i) input(0)->downButton->clickHandler();
  EXPECT_EQ(stepped->get().asNumber(), -0.25);  // no lower bound
  EXPECT_EQ(textOf(*input(0)), "stepped: -0.25");

  // A described value changes inside its UserDataDesc, while the plain values below are replaced
  // in the record itself.
  check(1)->press();
  EXPECT_EQ(flag->get(), Value(true));

  // A plain number has no step of its own and moves by 1, from 100 to 101.
  input(2)->upButton->clickHandler();
  EXPECT_EQ(textOf(*input(2)), "speed: 101");
  EXPECT_EQ(record->get("speed"), Value(101));

  // The widget keeps the number it was built with.
  record->set("copy", 9);
  // Steps from the 5 it was built with, so the result is 6 and overwrites the 9, rather than
  // giving 10.
  input(3)->upButton->clickHandler();
  EXPECT_EQ(record->get("copy"), Value(6));
  EXPECT_EQ(textOf(*input(3)), "copy: 6");

  EXPECT_TRUE(check(4)->checked());
  check(4)->press();
  EXPECT_EQ(record->get("on"), Value(false));

  // Button 5 comes from a described function and button 6 from a bare one; both call the probe
  // with the component as first argument.
  button(5)->clickHandler();
  button(6)->clickHandler();
  EXPECT_EQ(calledWith, (std::vector<const Component*>{c, c}));

  // An instance's fields are written back into it.
  EXPECT_EQ(textOf(*r->widgets[7]), "crate");
  input(8)->downButton->clickHandler();
  EXPECT_EQ(record->get("crate").asInstanceOf<Crate>()->weight, 2);
}

TEST_F(UserRollupTest, ReferencesDroppedOnRightWrongAndEmptyTargets) {
  // The order matters: the wildcard has to pass over the first two, which are editor components,
  // and stop at the door before it reaches the star.
  Node* door = objectWith(
      {EDITOR_CAMERA_ANCHOR_TYPE, GENERIC_USERSCRIPT_TYPE, GAMEPLAY_DOOR_TYPE, GAMEPLAY_STAR_TYPE});
  Node* coin = objectWith({GAMEPLAY_COIN_TYPE});
  Node* editorOnly = objectWith({EDITOR_CAMERA_ANCHOR_TYPE, GENERIC_USERSCRIPT_TYPE});
  Node* bare = objectWith({});
  struct Case {
    const char* what;
    int type;
    Node* target;
    const Component* stored;  // null: nothing stored
    // Only a typed reference logs a mismatch. A wildcard that finds nothing to take stays silent.
    bool incorrectLogged;
  } cases[] = {
      {"typed on the right object", GAMEPLAY_DOOR_TYPE, door, user(door, GAMEPLAY_DOOR_TYPE),
       false},
      {"typed on the wrong object", GAMEPLAY_DOOR_TYPE, coin, nullptr, true},
      {"typed on an empty object", GAMEPLAY_DOOR_TYPE, bare, nullptr, true},
      {"wildcard takes the first gameplay component", WILDCARD_TYPE, door,
       user(door, GAMEPLAY_DOOR_TYPE), false},
      {"wildcard on editor components only", WILDCARD_TYPE, editorOnly, nullptr, false},
      {"wildcard on an empty object", WILDCARD_TYPE, bare, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own switch and record, so a reference stored by one case cannot show up
    // in the next.
    Node* sw = objectWith({GAMEPLAY_SWITCH_TYPE});
    auto desc = UserDataDesc::create(Value(), Value(c.type));
    auto record = Table::make();
    record->set("responder", Value(desc));
    user(sw, GAMEPLAY_SWITCH_TYPE)->setExtraData(record);
    UserRollup* r = inspect(sw);
    auto* button = dynamic_cast<RefButton*>(r->widgets.at(0).get());
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->referenced());
    LogCapture log;
    dropReference(*button, c.target);
    EXPECT_EQ(desc->get().asComponent(), c.stored);
    EXPECT_EQ(button->referenced(), c.stored != nullptr);
    EXPECT_EQ(log.contains("Incorrect type assignment!"), c.incorrectLogged);
    // Holds for refused drops too: the pending assignment is used up whether or not anything was
    // stored.
    EXPECT_FALSE(RefAssignmentManager::hasAssignCallback());
    // A rebuilt pane shows a set reference as set.
    r = inspect(sw);
    EXPECT_EQ(dynamic_cast<RefButton*>(r->widgets.at(0).get())->referenced(), c.stored != nullptr);
  }
}

TEST_F(UserRollupTest, AReferenceWhoseComponentIsGoneShowsUnsetAtTheNextBuild) {
  Node* sw = objectWith({GAMEPLAY_SWITCH_TYPE});
  Node* door = objectWith({GAMEPLAY_DOOR_TYPE});
  auto desc =
      UserDataDesc::create(Value(user(door, GAMEPLAY_DOOR_TYPE)), Value(GAMEPLAY_DOOR_TYPE));
  auto record = Table::make();
  record->set("responder", Value(desc));
  user(sw, GAMEPLAY_SWITCH_TYPE)->setExtraData(record);
  EXPECT_TRUE(dynamic_cast<RefButton*>(inspect(sw)->widgets.at(0).get())->referenced());
  // The description itself is left alone. Only the component it refers to goes, and the second
  // inspect has to notice that while building.
  door->gameObject()->removeComponent(user(door, GAMEPLAY_DOOR_TYPE));
  EXPECT_FALSE(dynamic_cast<RefButton*>(inspect(sw)->widgets.at(0).get())->referenced());
}

TEST_F(UserRollupTest, TheSwitchsResponderDraggedOntoADoor) {
  Node* sw = objectWith({});
  UserComponent* comp = addUserComponent(*sw->gameObject(), GAMEPLAY_SWITCH_TYPE);
  initSwitchComponent(*comp);
  Node* door = objectWith({GAMEPLAY_DOOR_TYPE});
  UserRollup* r = inspect(sw);
  RefButton* responder = nullptr;
  // Keeps the last reference button found, so this relies on the switch's set-up making just the
  // one for its responder.
  for (const auto& w : r->widgets)
    if (auto* b = dynamic_cast<RefButton*>(w.get())) responder = b;
  ASSERT_NE(responder, nullptr);
  dropReference(*responder, door);
  EXPECT_TRUE(responder->referenced());
  // Read back from the component's record rather than the button, to show that the drop reached
  // the stored data.
  auto desc = comp->extraData()->get("responder").asInstanceOf<UserDataDesc>();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->get().asComponent(), user(door, GAMEPLAY_DOOR_TYPE));
}

TEST_F(UserRollupTest, CaptionOfATypeWithoutADisplayName) {
  // A type number with no name registered for it, so the caption falls back to the general one.
  Node* n = objectWith({GC_USER_TYPE + 777});
  UserRollup* r = inspect(n);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(textOf(*r->headLabel), std::string("User: ") + NATIVE_COMPONENT_CAPTION);
  EXPECT_TRUE(r->widgets.empty());
  EXPECT_EQ(r->node()->childCount(), 2u);  // caption and remove button
}

TEST_F(UserRollupTest, RedAppleKnobs) {
  Node* apple = objectWith({GAMEPLAY_NEW_REDAPPLE_TYPE});
  GameObject* g = apple->gameObject();
  // These three are set so the expected values are known: leap of faith is the one box that starts
  // unchecked, and the sights start at 0 and 50. The other five boxes are expected on without
  // being set here.
  redapple_set_leapoffaith(g, false);
  redapple_set_collisionsight(g, 0);
  redapple_set_patrolsight(g, 50);
  UserRollup* r = inspect(apple);
  ASSERT_EQ(r->widgets.size(), 8u);
  const char* captions[] = {"Avoid Collision", "Avoid Trap",       "Leap of faith",
                            "Trap sensitive",  "Player sensitive", "Collision sensitive"};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(captions[i]);
    auto* box = dynamic_cast<Checkbox*>(r->widgets[i].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(*box), captions[i]);
    EXPECT_EQ(box->getPos().x, 10);
    EXPECT_EQ(box->checked(), i != 2);
  }
  auto* leap = dynamic_cast<Checkbox*>(r->widgets[2].get());
  leap->press();
  EXPECT_TRUE(redapple_get_leapoffaith(g));
  dynamic_cast<Checkbox*>(r->widgets[4].get())->press();
  EXPECT_FALSE(redapple_get_playersensitive(g));

  auto* collision = dynamic_cast<ParamInput*>(r->widgets[6].get());
  auto* patrol = dynamic_cast<ParamInput*>(r->widgets[7].get());
  ASSERT_NE(collision, nullptr);
  ASSERT_NE(patrol, nullptr);
  EXPECT_EQ(textOf(*collision), "Collision sight: 0");
  EXPECT_EQ(textOf(*patrol), "Patrol sight: 50");
  // The steps run in order on the same object, each starting where the last one left off.
  // Collision sight stays at 0 when stepped down and then goes to 1; patrol sight goes from 50 to
  // 51 and back.
  struct Step {
    ParamInput* input;
    bool up;
    double (*get)(const GameObject*);
    double after;
    const char* text;
  } steps[] = {
      {collision, false, redapple_get_collisionsight, 0, "Collision sight: 0"},
      {collision, true, redapple_get_collisionsight, 1, "Collision sight: 1"},
      {patrol, true, redapple_get_patrolsight, 51, "Patrol sight: 51"},
      {patrol, false, redapple_get_patrolsight, 50, "Patrol sight: 50"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    LogCapture log;
    (s.up ? s.input->upButton : s.input->downButton)->clickHandler();
    // The getter reads the value from the game object, so the knob itself is checked as well as
    // the text shown for it.
    EXPECT_EQ(s.get(g), s.after);
    EXPECT_EQ(textOf(*s.input), s.text);
    // Never handed a negative length to clamp.
    EXPECT_FALSE(log.contains("below 0"));
  }
}

}  // namespace
}  // namespace quop::testing
