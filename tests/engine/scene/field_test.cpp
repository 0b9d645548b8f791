#include "engine/scene/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quop {
namespace {

inline constexpr Field<bool> STARTED{"started"};
inline constexpr Field<double> SPEED{"speed"};
inline constexpr Field<int> COUNT{"count"};
inline constexpr Field<std::string> NAME{"name"};
inline constexpr Field<TablePtr> SUB{"sub"};
inline constexpr Field<Value> ANY{"any"};

TEST(FieldTest, ReadsBackWhatItWroteUnderItsNameAndFallsBackOnOtherKinds) {
  auto t = Table::make();
  STARTED.set(t, true);
  SPEED.set(t, 2.5);
  COUNT.set(t, 7);
  NAME.set(t, "door");
  auto sub = Table::make();
  SUB.set(t, sub);
  ANY.set(t, Value(3.0));
  // The record is a plain table keyed by the names: stored files see the same fields.
  EXPECT_TRUE(t->getBool("started"));
  EXPECT_EQ(t->getNumber("speed"), 2.5);
  EXPECT_EQ(t->getNumber("count"), 7);
  EXPECT_EQ(t->getText("name"), "door");
  EXPECT_EQ(t->getTable("sub"), sub);
  EXPECT_EQ(ANY.get(t).asNumber(), 3.0);

  // A field of another kind, or none, reads as the fallback.
  NAME.set(t, "5");
  EXPECT_EQ(SPEED.get(*t, 1.0), 2.5);
  t->set("speed", "fast");
  EXPECT_EQ(SPEED.get(*t, 1.0), 1.0);
  EXPECT_EQ(COUNT.get(TablePtr{}, 4), 4);
  EXPECT_FALSE(STARTED.in(TablePtr{}));
  EXPECT_TRUE(ANY.get(TablePtr{}).isNil());

  STARTED.clear(t);
  EXPECT_FALSE(STARTED.in(t));
  EXPECT_FALSE(STARTED.get(t));
  SUB.set(t, nullptr);
  EXPECT_FALSE(SUB.in(t));
}

// One name reads and writes records of different layouts one after another (its field at
// other places, other fields where it stood, fields removed before it, small records and
// indexed ones): each access finds that record's own field or none.
TEST(FieldTest, OneNameFindsItsOwnFieldInRecordsOfEveryLayout) {
  auto record = [](std::vector<std::string> before, int pads) {
    auto t = Table::make();
    for (int i = 0; i < pads; ++i) t->set("pad" + std::to_string(i), -1);
    for (const auto& k : before) t->set(k, k == "speed" ? 1.0 : 99.0);
    return t;
  };
  std::vector<TablePtr> records = {
      record({"a", "speed"}, 0),        // the field at 1
      record({"speed"}, 0),             // at 0
      record({"a", "b", "c"}, 0),       // another field at 1, none under the name
      record({"x", "y", "speed"}, 20),  // indexed, at 22
      record({}, 1),                    // only one field: the last slot is past the end
      record({"a", "b", "speed"}, 0),   // at 2
  };
  std::vector<double> want = {1, 1, -5, 1, -5, 1};
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(SPEED.get(*records[i], -5), want[i]) << "round " << round << ", record " << i;
      ASSERT_EQ(SPEED.in(records[i]), want[i] == 1) << "round " << round << ", record " << i;
    }
    // Writing through the name changes that record's field, or adds it at the end.
    for (size_t i = 0; i < records.size(); ++i) {
      const size_t size = records[i]->size();
      SPEED.set(records[i], 2.0 + round);
      EXPECT_EQ(records[i]->getNumber("speed"), 2.0 + round) << i;
      EXPECT_EQ(records[i]->size(), size + (want[i] == 1 ? 0 : 1)) << i;
      if (want[i] != 1) SPEED.clear(records[i]);
      for (const auto& [k, v] : records[i]->entries())
        if (k.textOr({}) != "speed") {
          EXPECT_NE(v.asNumber(), 2.0 + round) << i << " " << k.toString();
        }
    }
    for (size_t i = 0; i < records.size(); ++i)
      if (want[i] == 1) SPEED.set(records[i], 1.0);
    // A field before it goes: the name's field moves one place down.
    records[5]->remove("a");
    records[5]->set("a", 99.0);
  }
  EXPECT_EQ(SPEED.raw(records[2]).isNil(), true);
  EXPECT_EQ(SPEED.raw(records[3]).asNumber(), 1.0);
}

}  // namespace
}  // namespace quop
