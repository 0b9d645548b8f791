// Typed parameters: type check, texts, weak holding, persistence switch and stored fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Builds parameters around real components and checks what they accept, print, hold and store. The
// type table is registered first because error texts and printed forms use its display names.
// Components live on nodes owned by the fixture, so a test decides when they die by clearing
// `nodes`.
class UserDataDescTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerUserComponentTypes();
    fn = functions().define("test.userDataDesc.fn", [](CallArgs) { return Value(); });
  }
  // A component of `type` on a fresh node of the scene fixture.
  UserComponent* component(int type) {
    // The node owns the component, so the returned pointer is good only while `nodes` keeps its
    // entry. Growing the vector moves the owners, not the nodes, so earlier pointers stay valid.
    nodes.push_back(Node::create());
    return addUserComponent(*nodes.back()->gameObject(), type);
  }
  // The text of the error that `set` raises, or "" when it raises none.
  static std::string errorOfSet(UserDataDesc& p, const Value& v) {
    // Only ProgrammingError is turned into text; any other exception escapes and fails the test.
    try {
      p.set(v);
    } catch (const ProgrammingError& e) {
      return e.what();
    }
    return "";
  }
  // Compared letter for letter, so this has to keep the exact spelling of the raised message.
  static std::string expectedError(const std::string& tail) {
    return "Incompatible type of value assigned for UserDataDesc. Exepcted " + tail;
  }
  std::vector<std::unique_ptr<Node>> nodes;
  const Function* fn = nullptr;
};

TEST_F(UserDataDescTest, TypeCheckTable) {
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  UserComponent* exit = component(GAMEPLAY_PORTALOUT_TYPE);
  UserComponent* anything = component(WILDCARD_TYPE);
  struct Case {
    const char* what;
    Value value;
    // Either the name of a plain kind, as text, or a component type id, as a number.
    Value typeName;
    bool passes;
  };
  // Nil, functions and records pass in these rows whatever type is asked for. Text, numbers,
  // booleans and components are really compared, and a wildcard on either side matches any
  // component.
  const std::vector<Case> cases = {
      {"nothing, any type", Value(), Value(GAMEPLAY_DOOR_TYPE), true},
      {"text as string", Value("a"), Value("string"), true},
      {"text as number", Value("a"), Value("number"), false},
      {"boolean as boolean", Value(true), Value("boolean"), true},
      {"boolean as number", Value(false), Value("number"), false},
      {"number as number", Value(2.5), Value("number"), true},
      {"number as a component type", Value(3), Value(GAMEPLAY_DOOR_TYPE), false},
      {"function as number", Value(fn), Value("number"), true},
      {"function as a component type", Value(fn), Value(GAMEPLAY_DOOR_TYPE), true},
      {"record as boolean", Value(Table::make()), Value("boolean"), true},
      {"component of its type", Value(exit), Value(GAMEPLAY_PORTALOUT_TYPE), true},
      {"component of another type", Value(door), Value(GAMEPLAY_PORTALOUT_TYPE), false},
      {"any component for a wildcard", Value(door), Value(WILDCARD_TYPE), true},
      {"a wildcard component for any type", Value(anything), Value(GAMEPLAY_DOOR_TYPE), true},
      {"component for the kind of a value", Value(door), Value("userdata"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserDataDesc::checkType(c.value, c.typeName), c.passes) << c.what;
    // create applies the same check and returns null where it fails, so both must agree on every
    // row.
    EXPECT_EQ(UserDataDesc::create(c.value, c.typeName) != nullptr, c.passes) << c.what;
  }
}

TEST_F(UserDataDescTest, ANumberParameter) {
  // With no type given, the type is taken from the value's own kind, here "number".
  auto p = UserDataDesc::create(3.0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getTypename(), Value("number"));
  EXPECT_EQ(p->getStep(), 1);
  EXPECT_EQ(p->get(), Value(3.0));
  EXPECT_EQ(p->toString(), "3");
  p->setStep(0.1);
  EXPECT_EQ(p->getStep(), 0.1);
  p->set(4.5);
  EXPECT_EQ(p->toString(), "4.5");

  // A boolean is refused with the type name itself, the old value stays, nothing is logged.
  LogCapture log;
  // An error from set must leave the parameter as it was, which the next line checks.
  EXPECT_EQ(errorOfSet(*p, true), expectedError("number"));
  EXPECT_EQ(p->get(), Value(4.5));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UserDataDescTest, TextForms) {
  UserComponent* exit = component(GAMEPLAY_PORTALOUT_TYPE);
  EXPECT_EQ(UserDataDesc::create("hello")->toString(), "hello");
  EXPECT_EQ(UserDataDesc::create(true)->toString(), "true");
  // A reference prints its type's display name before the value, so an empty one still tells what
  // it expects. Plain text and booleans above have no such prefix.
  EXPECT_EQ(UserDataDesc::create(Value(), GAMEPLAY_PORTALOUT_TYPE)->toString(), "Portal(out): nil");
  EXPECT_EQ(UserDataDesc::create(exit, GAMEPLAY_PORTALOUT_TYPE)->toString(),
            "Portal(out): " + exit->describe());
  // A type id without a display name stands as itself.
  EXPECT_EQ(UserDataDesc::create(Value(), 5000)->toString(), "5000: nil");
  // The word appears twice because the first is the parameter's type and the second belongs to the
  // function's own text.
  EXPECT_EQ(UserDataDesc::create(fn)->toString(), "function: function: test.userDataDesc.fn");
}

TEST_F(UserDataDescTest, AWildcardReferenceTakesAnyComponentAndCanBeEmptied) {
  // Nil passes for any type, so a reference can be made empty and filled later. The type must then
  // be given, since nil can't supply it.
  auto ref = UserDataDesc::create(Value(), WILDCARD_TYPE);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->get().isNil());
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  UserComponent* coin = component(GAMEPLAY_COIN_TYPE);
  ref->set(door);
  EXPECT_EQ(ref->get().asComponent(), door);
  ref->set(coin);
  EXPECT_EQ(ref->get().asComponent(), coin);
  ref->set(Value());
  EXPECT_TRUE(ref->get().isNil());
}

TEST_F(UserDataDescTest, AReferenceOfOneTypeRefusesAnother) {
  UserComponent* exit = component(GAMEPLAY_PORTALOUT_TYPE);
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  auto ref = UserDataDesc::create(exit, GAMEPLAY_PORTALOUT_TYPE);
  ASSERT_TRUE(ref);
  {
    // The block ends this capture before the next one opens. Here the whole log is compared, which
    // proves the refusal writes exactly one line.
    LogCapture log;
    EXPECT_FALSE(UserDataDesc::create(door, GAMEPLAY_PORTALOUT_TYPE));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"checkType failed. Expected Portal(out) but got Door"});
  }
  LogCapture log;
  // The raised error names only the expected type; the log line also names what was offered.
  EXPECT_EQ(errorOfSet(*ref, door), expectedError("Portal(out)"));
  EXPECT_TRUE(log.contains("checkType failed. Expected Portal(out) but got Door"));
  EXPECT_EQ(ref->get().asComponent(), exit);
}

TEST_F(UserDataDescTest, AComponentWithoutATypeNameGetsTheKindOfAValueAndFails) {
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  LogCapture log;
  // The type taken from a bare component is "userdata", but a component is checked by its type id,
  // so the two never match. References to components therefore need an explicit type.
  EXPECT_FALSE(UserDataDesc::create(door));
  EXPECT_TRUE(log.contains("checkType failed. Expected userdata but got Door"));
}

TEST_F(UserDataDescTest, AReferenceNeverKeepsItsComponentAlive) {
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  auto ref = UserDataDesc::create(door, GAMEPLAY_DOOR_TYPE);
  auto text = UserDataDesc::create("stays");
  ref->onBeginPersistence();  // even an owning holder cannot keep a component alive
  // Destroying the nodes is what ends the component; the parameter must notice by itself, as
  // nobody tells it.
  nodes.clear();              // the door's node and the door go
  EXPECT_TRUE(ref->get().isNil());
  ref->onEndPersistence();
  EXPECT_TRUE(ref->get().isNil());
  // The type is kept apart from the value, so the prefix outlives the component.
  EXPECT_EQ(ref->toString(), "Door: nil");
  // Text has no owner elsewhere, so it is kept by value and weak holding does not affect it.
  EXPECT_EQ(text->get(), Value("stays"));
}

TEST_F(UserDataDescTest, RecordsAreHeldWeaklyExceptWhileASaveRuns) {
  auto record = Table::make();
  // Shows whether the record is still alive without keeping it so.
  std::weak_ptr<Table> watch = record;
  auto p = UserDataDesc::create(record, "table");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->holdsWeakly());
  EXPECT_EQ(p->get().asTable(), record);

  p->onBeginPersistence();
  EXPECT_FALSE(p->holdsWeakly());
  // The test's own reference goes, leaving the parameter as the only owner during the save.
  record.reset();
  ASSERT_FALSE(watch.expired()) << "a save must not lose the value halfway";
  EXPECT_TRUE(p->get().isTable());
  // Back to weak holding, the last owner lets go, and the record dies inside this call.
  p->onEndPersistence();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(p->get().isNil());
}

TEST_F(UserDataDescTest, StoredFieldsAndTheLoadedParameter) {
  auto plain = UserDataDesc::create(2.0);
  auto stepped = UserDataDesc::create(2.0);
  stepped->setStep(0.1);
  UserComponent* door = component(GAMEPLAY_DOOR_TYPE);
  auto ref = UserDataDesc::create(door, GAMEPLAY_DOOR_TYPE);

  // Looked up by id and compared with the object's own class, so that the factory used below is
  // known to be the right one.
  const ClassInfo* cls = classes().findById(UserDataDesc::CLASS_ID);
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls, &plain->classInfo());
  // A full round trip: save into a table, make a blank parameter with the class's factory, load it
  // from that table. Both table and parameter are returned so a test can check what was stored and
  // what came back.
  auto reload = [&](const UserDataDesc& saved) {
    Table fields;
    saved.saveFields(fields);
    auto loaded = std::dynamic_pointer_cast<UserDataDesc>(cls->factory());
    loaded->loadFields(fields);
    return std::make_pair(fields, loaded);
  };

  auto [plainFields, plainLoaded] = reload(*plain);
  EXPECT_FALSE(plainFields.has("step")) << "a step never set is not stored";
  // The value sits one level down, under key 0 of a nested table, not directly in the fields.
  EXPECT_EQ(plainFields.getTable("valueContainer")->get(Value(0)), Value(2.0));
  EXPECT_EQ(plainFields.get("typename"), Value("number"));
  // With no stored step the loaded parameter falls back to the default of 1.
  EXPECT_EQ(plainLoaded->getStep(), 1);
  EXPECT_EQ(plainLoaded->get(), Value(2.0));
  EXPECT_TRUE(plainLoaded->holdsWeakly());

  auto [steppedFields, steppedLoaded] = reload(*stepped);
  EXPECT_EQ(steppedFields.get("step"), Value(0.1));
  EXPECT_EQ(steppedLoaded->getStep(), 0.1);

  auto [refFields, refLoaded] = reload(*ref);
  EXPECT_EQ(refLoaded->getTypename(), Value(GAMEPLAY_DOOR_TYPE));
  // The same pointer comes back because the table holds the component itself; nothing was turned
  // into text on the way.
  EXPECT_EQ(refLoaded->get().asComponent(), door);
}

TEST_F(UserDataDescTest, DamagedStoredFieldsLoadWithALogLine) {
  Table fields;
  // Each field has a wrong kind: text where a table belongs, a boolean where a type name or id
  // belongs, text where a number belongs. One log line is expected for each.
  fields.set("valueContainer", "not a holder");
  fields.set("typename", true);
  fields.set("step", "big");
  auto loaded = std::dynamic_pointer_cast<UserDataDesc>(UserDataDesc::classInfoStatic().factory());
  LogCapture log;
  loaded->loadFields(fields);
  EXPECT_EQ(log.count("UserDataDesc: "), 3u);
  // The bad fields leave a usable empty parameter: type "nil", default step, nil value. Loading
  // must not throw.
  EXPECT_EQ(loaded->getTypename(), Value("nil"));
  EXPECT_EQ(loaded->getStep(), 1);
  EXPECT_TRUE(loaded->get().isNil());
}

}  // namespace
}  // namespace quop
