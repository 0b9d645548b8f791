// The registry of user component types: names, engine registration, duplicates, ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Fills the registry anew before each test, so every test begins with the full table. Two lookups
// are compared throughout: the display name kept by the registry and the engine's own list of user
// types, which must agree on every id.
class UserComponentTypesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerUserComponentTypes();
  }
  // Every id that has a display name, in id order.
  static std::vector<int> namedIds() {
    std::vector<int> ids;
    // The scan reaches ten ids past both ends, so a row registered just outside the range is
    // counted too. The wildcard lies far above and is asked for separately.
    for (int id = GC_USER_TYPE - 10; id <= AI_TYPE_END + 10; ++id)
      if (getUserComponentName(id)) ids.push_back(id);
    if (getUserComponentName(WILDCARD_TYPE)) ids.push_back(WILDCARD_TYPE);
    return ids;
  }
};

TEST_F(UserComponentTypesTest, EveryRowIsNamedAndKnownToTheEngine) {
  std::vector<int> ids = namedIds();
  // This total includes the wildcard, so adding or removing a row in the table means changing it
  // here and in the duplicate test.
  EXPECT_EQ(ids.size(), 65u);
  for (int id : ids) {
    EXPECT_GE(id, GC_USER_TYPE);
    EXPECT_TRUE(isEngineUserTypeRegistered(id)) << id;
  }
  EXPECT_LT(AI_TYPE_END, WILDCARD_TYPE);
}

TEST_F(UserComponentTypesTest, DisplayNames) {
  struct Case {
    int type;
    const char* name;
  };
  const std::vector<Case> cases = {
      {EDITOR_HANDLER_TYPE, "(Internal)Editor handler"},
      {GAMEPLAY_SCROLLER_TYPE, "(Internal)Scroller"},
      // The same name twice: the registry is keyed by id.
      {GAMEPLAY_EXPLORER_TYPE, "(Internal)Scroller"},
      {GENERIC_USERSCRIPT_TYPE, "(Internal)Generic Userscript"},
      {WILDCARD_TYPE, "(Internal)Wildcard type"},
      {MOVING_PLATFORM_TYPE, "Moving Platform"},
      {GAMEPLAY_FRAGILEBOARD_TYPE, "Fragile platform"},
      {GAMEPLAY_PORTALOUT_TYPE, "Portal(out)"},
      {GAMEPLAY_DOG_TYPE, "Dog(TAVO)"},
      {GAMEPLAY_BG_KEYFRAME_TYPE, "(BG)Keyframe Anim"},
      {GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, "(Demo)Impulse"},
      {GAMEPLAY_TREASURE_CHEST_TYPE, "TREASURE CHEST"},
      {GAMEPLAY_KEY_TYPE, "KEY"},
      {GAMEPLAY_REDAPPLE_TYPE, "Enemy: Red Apple"},
  };
  for (const auto& c : cases) {
    auto name = getUserComponentName(c.type);
    ASSERT_TRUE(name) << c.type;
    EXPECT_EQ(*name, c.name);
  }
  // Fixed numbers guard against renumbering: GC_USER_TYPE is 1024, which makes this id 3025.
  EXPECT_EQ(GAMEPLAY_REDAPPLE_TYPE, GC_USER_TYPE + 2001);
  EXPECT_EQ(WILDCARD_TYPE, 0xFFFFFF);
}

TEST_F(UserComponentTypesTest, BoundariesAndTheHeroAreNotRegistered) {
  // Two kinds of id: markers and gaps that only bound the ranges, and two real component ids that
  // have no row. Neither the registry nor the engine may know them.
  const std::vector<int> unregistered = {
      GC_USER_TYPE,         GC_USER_TYPE + 3,           GC_USER_TYPE + 4, GC_USER_TYPE + 1025,
      GC_USER_TYPE + 1030,  GAMEPLAY_TYPE_START,        AI_TYPE_START,    AI_TYPE_END,
      GAMEPLAY_PLAYER_TYPE, GAMEPLAY_NEW_REDAPPLE_TYPE,
  };
  for (int id : unregistered) {
    EXPECT_FALSE(getUserComponentName(id)) << id;
    EXPECT_FALSE(isEngineUserTypeRegistered(id)) << id;
  }
}

TEST_F(UserComponentTypesTest, ASecondNameForAnIdIsRefusedWithItsText) {
  // Caught by hand because the message is compared in full, not just the kind of error.
  try {
    registerUserComponentType(GAMEPLAY_DOOR_TYPE, "Other door");
    FAIL() << "no error";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "Duplicated registered type: 2033, name: Other door");
  }
  // The refusal must come before anything is written, so the first name survives.
  EXPECT_EQ(getUserComponentName(GAMEPLAY_DOOR_TYPE), "Door");
  // Registering the whole table again stops at its first row.
  try {
    // The first row, id 1025, already exists and throws, so no later row is reached and the count
    // below stays the same.
    registerUserComponentTypes();
    FAIL() << "no error";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "Duplicated registered type: 1025, name: (Internal)Editor handler");
  }
  EXPECT_EQ(namedIds().size(), 65u);
}

TEST_F(UserComponentTypesTest, NamesAreGoneAfterAnEngineResetAndCanBeRegisteredAgain) {
  resetEngine();
  EXPECT_FALSE(getUserComponentName(GAMEPLAY_GOAL_TYPE));
  // This would throw on its first row if the reset had left any of the table behind.
  registerUserComponentTypes();
  EXPECT_EQ(getUserComponentName(GAMEPLAY_GOAL_TYPE), "Goal");
}

TEST_F(UserComponentTypesTest, PermanentIdsOfBoundFunctions) {
  // The id is the type times 100 plus the function's number: (1024 + 1036) * 100 + 1 = 206001.
  // Numbers must stay below 100, or 2060 with 101 would equal 2061 with 1.
  EXPECT_EQ(userTypePermanentId(GAMEPLAY_FLIPMAKER_TYPE, 1), (GC_USER_TYPE + 1036) * 100 + 1);
  EXPECT_EQ(userTypePermanentId(GAMEPLAY_FLIPMAKER_TYPE, 1), 206001);
  EXPECT_EQ(userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 12), 302512);
}

}  // namespace
}  // namespace quop
