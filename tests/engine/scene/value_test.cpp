// Records, the class registry and the weak holder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/scene/weak_value.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Checks three things: a Table keeps its fields in the order they were first set, a ClassRegistry
// entry can be refreshed under its id, and a WeakValue gives up a record or instance once nothing
// else holds it. keysOf lists the keys in stored order, so one comparison shows both which fields
// remain and where they stand. A text key "1" and the number 1 look the same in that list, so
// tests that must tell them apart use the lookups. The kShared factories run records and instances
// through the same weak-holder steps.
std::vector<std::string> keysOf(const Table& t) {
  std::vector<std::string> out;
  for (const auto& [k, v] : t.entries()) out.push_back(k.toString());
  return out;
}

TEST(TableTest, RemovingAFieldKeepsTheOrderAndTheIndexOfTheRest) {
  Table t;
  for (const char* k : {"a", "b", "c", "d"}) t.set(k, k);
  // Taking a field out of the middle moves the place of those after it, so the lookups of c and d
  // below would fail on a stale position.
  t.remove("b");
  t.set("a", "again");  // an update keeps the field's place
  t.set("e", "e");
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"a", "c", "d", "e"}));
  EXPECT_EQ(t.getText("c"), "c");
  EXPECT_EQ(t.getText("d"), "d");
  EXPECT_EQ(t.getText("a"), "again");
  EXPECT_FALSE(t.has("b"));
}

// Small records are searched in order and larger ones through an index: both ways, every
// field stays found, in order, through growth and removals.
TEST(TableTest, FieldsStayFoundAsARecordGrowsAndShrinksAcrossItsIndex) {
  Table t;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    t.set("k" + std::to_string(i), i);
    // Each round adds a text key and a number key, 80 fields in all, in the order k0, 0, k1, 1 and
    // so on.
    t.set(i, -i);
    expected.push_back("k" + std::to_string(i));
    expected.push_back(std::to_string(i));
    // Looking up all earlier fields in each round names the round in which growth lost one. The
    // defaults -1 and 1 lie outside the stored ranges 0..39 and -39..0, so a missing field cannot
    // pass.
    for (int j = 0; j <= i; ++j) {
      ASSERT_EQ(t.getNumber("k" + std::to_string(j), -1), j) << "after " << i;
      ASSERT_EQ(t.get(j).asNumber(1), -j) << "after " << i;
    }
  }
  // Takes out k0, k3 up to k39, 14 text keys, and leaves the 40 number keys, so the list length
  // below is untouched.
  for (int i = 0; i < 40; i += 3) {
    t.remove("k" + std::to_string(i));
    std::erase(expected, "k" + std::to_string(i));
  }
  EXPECT_EQ(keysOf(t), expected);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(t.has("k" + std::to_string(i)), i % 3 != 0) << i;
  EXPECT_EQ(t.length(), 39u);  // 0 is no list index; 1..39 are all there
  // Through the index too, setting a field that is there changes it where it stands.
  const size_t size = t.size();
  t.set("k1", "again");
  t.set(7, "seven");
  EXPECT_EQ(keysOf(t), expected);
  EXPECT_EQ(t.size(), size);
  EXPECT_EQ(t.getText("k1"), "again");
  EXPECT_EQ(t.get(7).asText(), "seven");
  // The gap at 20 ends the run that starts at 1, so the length falls to 19 although 21..39 are
  // still stored.
  t.remove(20);
  EXPECT_EQ(t.length(), 19u);
  // An index entry left over from before the clear would show up here as a wrong lookup or length.
  t.clear();
  t.set("a", 1);
  EXPECT_EQ(t.getNumber("a"), 1);
  EXPECT_EQ(t.length(), 0u);
}

TEST(TableTest, NumberKeysAreOneKeyForPlusAndMinusZeroAndListsStopAtAGap) {
  Table t;
  t.set(0.0, "zero");
  // 0.0 and -0.0 compare equal but differ in their bits, so a key told apart by its bits would
  // give two fields here.
  t.set(-0.0, "minus zero");
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(t.getText("x", "?"), "?");
  EXPECT_EQ(t.get(0).asText(), "minus zero");
  auto list = Table::list({"a", "b", "c"});
  // Removing key 2 does not move key 3 down: the length drops to 1, and filling the gap brings it
  // straight back to 3.
  list->remove(2);
  EXPECT_EQ(list->length(), 1u);
  list->set(2, "b");
  EXPECT_EQ(list->length(), 3u);
}

// A text key and the number it spells are two keys, in a small record and in an indexed one.
TEST(TableTest, ATextKeyIsNeverTheNumberItSpells) {
  // With 0 pads the record stays small; with 20 it is large enough to be searched through the
  // index.
  for (int extra : {0, 20}) {
    Table t;
    for (int i = 0; i < extra; ++i) t.set("pad" + std::to_string(i), i);
    t.set(1, "number");
    t.set(2.5, "fraction");
    EXPECT_EQ(t.lookup("1"), nullptr) << extra;
    EXPECT_EQ(t.lookup("2.5"), nullptr) << extra;
    t.setText("1", "text");
    EXPECT_EQ(t.get(1).asText(), "number") << extra;
    EXPECT_EQ(t.getText("1"), "text") << extra;
    // The three fields beyond the pads are the number 1, the number 2.5 and the text "1".
    EXPECT_EQ(t.size(), static_cast<size_t>(extra) + 3) << extra;
  }
}

// The id decides which entry is meant: the same id and name takes over the new stored fields and
// steps, while another name under a taken id throws.
TEST(ClassRegistryTest, SettingAClassUpAgainRefreshesHowItIsStored) {
  ClassRegistry registry;
  registry.add(ClassInfo{5, "Thing", nullptr, nullptr});
  ClassInfo again{5, "Thing", nullptr, nullptr};
  again.storedFields = {"a"};
  again.saveStep = [](const Instance&) { return Value(1); };
  again.restoreStep = [](Instance&, const Value&) {};
  const ClassInfo* c = registry.add(std::move(again));
  EXPECT_EQ(c, registry.findById(5));
  EXPECT_EQ(c->storedFields, std::vector<std::string>{"a"});
  EXPECT_TRUE(c->hasOwnSaveStep());
  EXPECT_THROW(registry.add(ClassInfo{5, "Other", nullptr, nullptr}), ProgrammingError);
}

// The least an Instance needs; the info is static so that the returned reference outlives the
// call.
class Probe : public Instance {
 public:
  const ClassInfo& classInfo() const override {
    static const ClassInfo info{1, "Probe", nullptr, nullptr};
    return info;
  }
};

// A record and an instance behave alike in the holder.
struct SharedCase {
  const char* name;
  // A function rather than a ready value: a value kept in the table would be a second holder, and
  // the weak slot would never come up empty.
  Value (*make)();
};
const SharedCase kShared[] = {
    {"record", [] { return Value(Table::make()); }},
    {"instance", [] { return Value(std::make_shared<Probe>()); }},
};

TEST(WeakValueTest, ARecordOrInstanceLivesOnlyAsLongAsSomethingElseHoldsIt) {
  for (const SharedCase& c : kShared) {
    SCOPED_TRACE(c.name);
    Value v = c.make();
    WeakValue slot(v);
    EXPECT_EQ(slot.get(), v);
    // This drops the last strong holder, since the slot is still weak.
    v = Value();
    EXPECT_TRUE(slot.get().isNil()) << "a weak slot kept its value alive";

    v = c.make();
    slot.set(v);
    slot.setOwning(true);
    Value same = v;
    // Clears both copies, which leaves the owning slot as the sole holder.
    v = same = Value();
    ASSERT_FALSE(slot.get().isNil()) << "an owning slot let its value go";
    slot.setOwning(false);
    EXPECT_TRUE(slot.get().isNil()) << "a slot made weak again still owns";

    // Set while owning, then weak: the slot no longer holds it.
    slot.setOwning(true);
    // The temporary is gone at the end of this statement, so the slot's own hold alone keeps the
    // value for the next check.
    slot.set(c.make());
    EXPECT_FALSE(slot.get().isNil());
    slot.setOwning(false);
    EXPECT_TRUE(slot.get().isNil());
  }
}

class WeakValueEngineTest : public EngineTest {};

TEST_F(WeakValueEngineTest, AnEngineObjectIsNeverYieldedOnceDestroyedEvenWhileOwning) {
  auto node = Node::createBare("n");
  node->setGameObject(std::make_unique<GameObject>());
  UserComponent* c = addUserComponent(*node->gameObject(), GC_USER_TYPE);
  WeakValue slot(c);
  slot.setOwning(true);
  EXPECT_EQ(slot.get().asComponent(), c);
  // Owning does not lengthen the life of an engine object: it goes with its node, and the slot
  // must answer nil instead of a dangling pointer.
  node.reset();
  Value got = slot.get();
  EXPECT_TRUE(got.isNil()) << got.toString();
}

TEST(WeakValueTest, PlainValuesAndFunctionsNeverVanish) {
  const Function* f = functions().define("valuetest.f", nullptr);
  for (const Value& v : {Value(3.0), Value(true), Value("text"), Value(f)}) {
    WeakValue slot(v);
    EXPECT_EQ(slot.get(), v);
    slot.setOwning(true);
    // Going from owning back to weak drops a record nobody else holds, but must leave these values
    // as they were.
    slot.setOwning(false);
    EXPECT_EQ(slot.get(), v);
  }
  WeakValue slot(Value(1));
  slot.set(Value());
  EXPECT_TRUE(slot.empty());
}

}  // namespace
}  // namespace quop
