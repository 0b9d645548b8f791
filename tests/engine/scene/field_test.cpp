#include "engine/scene/field.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quop
