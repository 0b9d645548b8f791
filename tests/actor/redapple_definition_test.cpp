// The red apple's definition: its whole state table (every allowed and refused row with its
// hooks in order), the animation table, the script red apple's record, its start, end and
// the errors of a broken object, and the editor's red apple: its blob, knob accessors and
// its life without a setup of its own, also through a saved level.
#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "persist/pluto_persist.h"
#include "tests/actor/redapple_world.h"
#include "tests/actor/state_table_check.h"

namespace quop::actor::testing {
namespace {

class RedAppleDefinitionTest : public RedAppleTest {};

// A row that is missing, added or changes its hooks fails here, so a change to the red apple's
// states has to be made in both tables.
TEST_F(RedAppleDefinitionTest, TheStateTableAllowsItsRowsOnlyAndRunsTheirHooksInOrder) {
  // Hook names joined by a comma run in that order: entering passiveair calls the pawn's hook
  // first and the controller's second.
  const std::string W = "pawnBeginWalk", P = "pawnBeginPassiveAir,controllerBeginPassiveAir",
                    D = "pawnBeginDead", U = "pawnBeginClimbUp", Ue = "pawnEndClimbUp",
                    Dn = "pawnBeginClimbDown", Dne = "pawnEndClimbDown";
  // Columns are the state left, the state entered, the begin hooks and the end hooks. The end
  // hooks belong to the state being entered, not to the one left: the row from walk to attack
  // lists pawnEndAttack. The same target can differ by row, as passiveair has an end hook when
  // entered from walk but none when entered from air.
  const std::vector<ExpectedRow> expected = {
      {"invalid", "passiveair", "pawnBeginFall", ""},
      {"walk", "air", "pawnBeginAir", ""},
      {"walk", "passiveair", P, "controllerEndPassiveAir"},
      {"walk", "walk", W, ""},
      {"walk", "attack", "pawnBeginAttack", "pawnEndAttack"},
      {"walk", "climbup", U, Ue},
      {"walk", "climbdown", Dn, Dne},
      {"walk", "switch", "pawnBeginSwitch,controllerBeginSwitch",
       "pawnEndSwitch,controllerEndSwitch"},
      {"walk", "holdswitch", "pawnBeginHoldSwitch", "pawnEndHoldSwitch,controllerEndHoldSwitch"},
      {"walk", "dead", D, ""},
      {"passiveair", "passiveair", P, ""},
      {"air", "passiveair", P, ""},
      {"passiveair", "walk", W, ""},
      {"passiveair", "dead", D, ""},
      {"passiveair", "climbup", U, Ue},
      {"passiveair", "climbdown", Dn, Dne},
      {"air", "walk", W, ""},
      {"air", "dead", D, ""},
      {"air", "climbup", U, Ue},
      {"air", "climbdown", Dn, Dne},
      {"attack", "walk", W, ""},
      {"attack", "dead", D, ""},
      {"climbup", "passiveair", P, ""},
      {"climbdown", "passiveair", P, ""},
      {"switch", "walk", W, ""},
      {"switch", "dead", D, ""},
      {"holdswitch", "walk", W, ""},
      {"holdswitch", "dead", D, ""},
      // A crushed or spiked climber dies on the ladder.
      {"climbup", "dead", D, ""},
      {"climbdown", "dead", D, ""},
  };
  std::vector<FsmRow> table = ra::redAppleStateTable();
  // The size is compared on its own so that a row added to the real table shows up even when the
  // expected ones still match.
  EXPECT_EQ(table.size(), expected.size());
  EXPECT_EQ(expectStateTable(table, expected, "actor.enemy.redapple"),
            static_cast<int>(expected.size()));
}

// Ids are checked as plain numbers beside their constants, so renumbering a constant fails even if
// it still leads to the right file.
TEST_F(RedAppleDefinitionTest, AnimationIdsNameTheirFilesAndFreeSlotsNone) {
  struct Slot {
    int id;
    int named;  // the constant of that id
    std::string file;
  };
  const Slot slots[] = {
      {1, ra::ANIM_FALL, "data/gfx/red_apple/jump3.yaml"},
      {2, ra::ANIM_WALK, "data/gfx/red_apple/walking.yaml"},
      {3, ra::ANIM_JUMP, "data/gfx/red_apple/jump2.yaml"},
      {4, ra::ANIM_DEAD_SPIKE, "data/gfx/red_apple/death-by-stab.yaml"},
      {5, ra::ANIM_DEAD_SMASH, "data/gfx/red_apple/death-by-pursh.yaml"},
      {6, ra::ANIM_RUN, "data/gfx/red_apple/escape2.yaml"},
      {10, ra::ANIM_CLIMB, "data/gfx/red_apple/climb2.yaml"},
      {14, ra::ANIM_CRAWL, "data/gfx/crawl2.yaml"},
      {20, ra::ANIM_TOGGLESWITCH1, "data/gfx/red_apple/switch1.yaml"},
      {23, ra::ANIM_BEGINHOLDSWITCH, "data/gfx/red_apple/switch1.yaml"},
      {24, ra::ANIM_HOLDSWITCH, "data/gfx/red_apple/switch1.yaml"},
      {26, ra::ANIM_BEGINPUSH, "data/gfx/red_apple/push1.yaml"},
      {27, ra::ANIM_PUSH, "data/gfx/red_apple/push2.yaml"},
      {28, ra::ANIM_TOGGLESWITCH2, "data/gfx/red_apple/switch2.yaml"},
      {29, ra::ANIM_DEAD_POP, "data/gfx/red_apple/death-in-air.yaml"},
      {31, ra::ANIM_ATTACK, "data/gfx/red_apple/attack1.yaml"},
  };
  std::map<int, std::string> files;
  for (const Slot& s : slots) {
    EXPECT_EQ(s.named, s.id) << s.file;
    files[s.id] = s.file;
  }
  // The range starts below the first slot and ends past the last one, 31, so ids such as -1, 0, 7
  // and 33, which are not in the map, must give an empty name.
  for (int id = -1; id <= 33; ++id) {
    auto it = files.find(id);
    EXPECT_EQ(ra::getAnimFilename(id), it == files.end() ? "" : it->second) << id;
  }
}

TEST_F(RedAppleDefinitionTest, TheScriptRedAppleStartsFromItsDesignerDefaultsAndWaitsForItsStart) {
  placeApple({300, 100});
  const std::map<std::string, Value> defaults = {
      {"trapSensitive", true}, {"collisionSensitive", true}, {"playerSensitive", true},
      {"collisionSight", 50},  {"patrolSight", 300},         {"avoidTrap", true},
      {"leapOfFaith", true},   {"avoidCollision", true},     {"walkSpeed", 80},
      {"runSpeed", 275},       {"climbSpeed", 100},          {"jumpSpeed", 670},
      {"actorWidth", 44},      {"actorHeight", 66},          {"baseCollOffsetX", 13},
      {"baseCollOffsetY", 11}, {"started", false},
  };
  // With equal sizes and each listed field matching, the record can hold no further field; a new
  // designer default has to be added to this list too.
  EXPECT_EQ(appleRecord().size(), defaults.size());
  for (const auto& [field, value] : defaults) EXPECT_EQ(appleRecord().get(field), value) << field;
  // Bound by the persistence ids the level files name them by.
  EXPECT_EQ(PlutoPersist::permanents().idOf(Value(appleComp->updateFunction())).value_or(0),
            userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 1));
  EXPECT_EQ(PlutoPersist::permanents().idOf(Value(appleComp->function("onStart"))).value_or(0),
            userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 2));
  EXPECT_EQ(PlutoPersist::permanents().idOf(Value(appleComp->function("onEnd"))).value_or(0),
            userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 3));
  // Inert before the level starts (the camera tour, physics off): no parts, no motion, no
  // contact functions.
  physicsWorld().setEnabled(false);
  // The fixture pointer is taken before the start and used again after it, so the later checks
  // show that onStart sets up this same fixture and does not replace it.
  Fixture* box = apple->gameObject()->get<Fixture>();
  EXPECT_FALSE(box->beginContact());
  steps(20);
  EXPECT_EQ(applePos(), (Vec2{300, 100}));
  EXPECT_FALSE(getPawn(*apple->gameObject()));
  appleComp->call("onEnd");  // nothing to end yet

  // Physics goes on before onStart is called, the reverse of the inert phase above; from here on,
  // steps move the apple.
  physicsWorld().setEnabled(true);
  appleComp->call("onStart");
  EXPECT_EQ(appleState(), "passiveair");
  EXPECT_EQ(appleAnim(), ra::ANIM_FALL);
  EXPECT_EQ(apple->gameObject()->get<BitmapSource>()->descFilename(),
            "data/gfx/red_apple/jump3.yaml");
  EXPECT_EQ(applePawn().velocity(), (Vec2{0, 0}));
  EXPECT_TRUE(flag(appleRecord(), "started"));
  EXPECT_TRUE(box->beginContact());
  // Half of actorWidth 44 and of actorHeight 66; the centre below is the pair baseCollOffsetX 13
  // and baseCollOffsetY 11.
  EXPECT_EQ(box->halfWidth(), 22);
  EXPECT_EQ(box->halfHeight(), 33);
  EXPECT_EQ(box->centre(), (Vec2{13, 11}));
  steps(10);
  EXPECT_EQ(applePos().x, 300) << "placed in the air it falls straight down";
  EXPECT_GT(applePos().y, 100);
}

// Each pass builds its own floor and apple and removes them again, so the second direction starts
// from an empty scene.
TEST_F(RedAppleDefinitionTest, OnAFloorItLandsAndWalksWhereItsSpriteFaces) {
  for (int facing : {1, -1}) {
    SCOPED_TRACE(facing);
    addGround(0, 2000, 550);
    walkingApple(600, 550, facing);
    EXPECT_EQ(appleFacing(), facing);
    // Only the sideways offset is mirrored: the centre is at 13 when the apple faces right and at
    // -13 when it faces left, while the height offset stays 11.
    EXPECT_EQ(apple->gameObject()->get<Fixture>()->centre(), (Vec2{13.0 * facing, 11}));
    EXPECT_EQ(appleAnim(), ra::ANIM_WALK);
    EXPECT_EQ(applePawn().velocity(), (Vec2{80.0 * facing, 0}));
    double x = applePos().x;
    steps(30);
    // Thirty steps at walking speed, signed by the facing; the half unit of slack covers rounding
    // in the physics.
    EXPECT_NEAR(applePos().x, x + facing * 30 * ra::WALK_SPEED * FIXED_UPDATE_INTERVAL, 0.5);
    // The box reaches 44 below the apple's position: its centre lies 11 lower and its half height
    // is 33.
    EXPECT_NEAR(applePos().y + 44, 550, 1.5) << "its box on the floor";
    clearCallbacks(*scene);
    // Counting down keeps the index valid even if a released child leaves the list at once, and
    // testing before the decrement stops the unsigned index at 0.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
}

TEST_F(RedAppleDefinitionTest, AnObjectWithoutAFixtureIsRefusedAtStartAndAtEnd) {
  placeApple({300, 100});
  GameObject& go = *apple->gameObject();
  auto removed = go.removeComponent(go.get<Fixture>());
  // Caught by hand because the exact message matters here, not only the type of the error.
  try {
    appleComp->call("onStart");
    FAIL() << "no error";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "No fixture found, Pawn failed");
  }
  steps(5);
  EXPECT_EQ(applePos(), (Vec2{300, 100})) << "a red apple that did not start stays inert";

  // placeApple points apple and appleComp at the new object. This one starts with its fixture and
  // loses it afterwards, so the error has to come from onEnd itself.
  placeApple({500, 100});
  appleComp->call("onStart");
  GameObject& other = *apple->gameObject();
  auto gone = other.removeComponent(other.get<Fixture>());
  EXPECT_THROW(appleComp->call("onEnd"), ProgrammingError);
}

// Four kinds of damage are covered: a missing field, text in place of a number, a number in place
// of a flag, and a table in place of a number.
TEST_F(RedAppleDefinitionTest, DamagedDesignerFieldsAreLoggedAndPlayWithTheirDefaults) {
  placeApple({300, 100});
  Table& r = appleRecord();
  r.remove("walkSpeed");
  r.set("patrolSight", "far");
  r.set("avoidTrap", 0);  // an older level's flag: kept, read as off
  r.set("actorWidth", Value(Table::make()));
  // The capture has to exist before onStart, because that is the call which checks the record and
  // logs.
  LogCapture log;
  appleComp->call("onStart");
  EXPECT_TRUE(log.contains("walkSpeed"));
  EXPECT_TRUE(log.contains("patrolSight"));
  EXPECT_TRUE(log.contains("actorWidth"));
  EXPECT_FALSE(log.contains("field avoidTrap"));
  // The defaults are written back into the record itself, so later readers of these fields find
  // valid numbers.
  EXPECT_EQ(r.getNumber("walkSpeed"), 80);
  EXPECT_EQ(r.getNumber("patrolSight"), 300);
  EXPECT_EQ(r.getNumber("actorWidth"), 44);
  EXPECT_FALSE(ra::knobsOf(r).avoidTrap);
  // The box is built from the repaired width: 44 / 2 = 22.
  EXPECT_EQ(apple->gameObject()->get<Fixture>()->halfWidth(), 22);
}

// --- The editor's red apple.

TEST_F(RedAppleDefinitionTest, KnobBlobsReadBackAndDamagedOnesGiveTheDefaults) {
  // These values differ from the defaults, so a decoder that simply gave the defaults would fail
  // the round trip. A fraction shows that sights are not cut to whole numbers, and 0 is the
  // smallest sight that is accepted.
  ra::PatrolKnobs edited;
  edited.trapSensitive = false;
  edited.leapOfFaith = false;
  edited.collisionSight = 12.5;
  edited.patrolSight = 0;
  std::vector<uint8_t> blob = ra::encodeKnobs(edited);
  ASSERT_EQ(blob.size(), ra::KNOB_BLOB_SIZE);
  EXPECT_EQ(ra::decodeKnobs(blob), edited);
  {
    // An empty blob is the normal state of an apple nobody edited, so it gives the defaults
    // without a log line, unlike the damaged blobs below.
    LogCapture log;
    EXPECT_EQ(ra::decodeKnobs({}), ra::PatrolKnobs{}) << "never edited";
    EXPECT_TRUE(log.lines().empty());
  }
  // Copies the good blob and changes one byte, so each damaged case has a single cause.
  auto with = [&](size_t at, uint8_t byte) {
    std::vector<uint8_t> b = blob;
    b[at] = byte;
    return b;
  };
  std::vector<uint8_t> negative = ra::encodeKnobs(edited), notANumber = ra::encodeKnobs(edited);
  // The two sights are eight-byte numbers at offsets 4 and 12, stored low byte first. For -1.0,
  // whose bits are 0xBFF0000000000000, bytes 4 to 9 become 0, byte 10 becomes 0xF0 and byte 11
  // becomes 0xBF.
  for (size_t i = 0; i < 8; ++i) {
    negative[4 + i] = static_cast<uint8_t>(std::bit_cast<uint64_t>(-1.0) >> (8 * i));
    notANumber[12 + i] = static_cast<uint8_t>(std::bit_cast<uint64_t>(std::nan("")) >> (8 * i));
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } damaged[] = {
      {"cut short", std::vector<uint8_t>(blob.begin(), blob.begin() + 10)},
      {"one byte", {'R'}},
      {"not a red apple's", with(0, 'X')},
      {"an unknown layout", with(2, 7)},
      {"flags that do not exist", with(3, 0xFF)},
      {"a sight below 0", negative},
      {"a sight that is no number", notANumber},
  };
  for (const Case& c : damaged) {
    LogCapture log;
    // The result must be the full defaults. The undamaged parts still hold edited values such as
    // trapSensitive off, so a decoder that kept what it could read would fail.
    EXPECT_EQ(ra::decodeKnobs(c.bytes), ra::PatrolKnobs{}) << c.what;
    EXPECT_TRUE(log.contains("default settings")) << c.what;
  }
  // A longer blob of this layout keeps its settings.
  std::vector<uint8_t> longer = blob;
  longer.push_back(9);
  EXPECT_EQ(ra::decodeKnobs(longer), edited);
}

TEST_F(RedAppleDefinitionTest, TheAccessorsReadAndWriteEachKnobOfTheEditorsRedApple) {
  placeApple({300, 100}, 1, GAMEPLAY_NEW_REDAPPLE_TYPE);
  GameObject* go = apple->gameObject();
  EXPECT_TRUE(appleRecord().empty()) << "it shows no record";
  // No blob exists until the first setter runs; the getters below answer with the defaults until
  // then.
  EXPECT_TRUE(appleComp->blob().empty());
  // Ties each getter and setter to the member it should change, so that a pair wired to the wrong
  // knob is found.
  struct FlagCase {
    bool (*get)(const GameObject*);
    void (*set)(GameObject*, bool);
    bool ra::PatrolKnobs::*member;
  } flags[] = {
      {&redapple_get_avoidcollision, &redapple_set_avoidcollision,
       &ra::PatrolKnobs::avoidCollision},
      {&redapple_get_avoidtrap, &redapple_set_avoidtrap, &ra::PatrolKnobs::avoidTrap},
      {&redapple_get_leapoffaith, &redapple_set_leapoffaith, &ra::PatrolKnobs::leapOfFaith},
      {&redapple_get_trapsensitive, &redapple_set_trapsensitive, &ra::PatrolKnobs::trapSensitive},
      {&redapple_get_playersensitive, &redapple_set_playersensitive,
       &ra::PatrolKnobs::playerSensitive},
      {&redapple_get_collisionsensitive, &redapple_set_collisionsensitive,
       &ra::PatrolKnobs::collisionSensitive},
  };
  // The value is read back through the getter and also from the decoded blob. Earlier passes have
  // already turned their flags off, so the first check shows too that their setters left this flag
  // alone.
  for (const FlagCase& c : flags) {
    EXPECT_TRUE(c.get(go));
    c.set(go, false);
    EXPECT_FALSE(c.get(go));
    EXPECT_FALSE(ra::decodeKnobs(appleComp->blob()).*c.member);
  }
  struct NumberCase {
    double (*get)(const GameObject*);
    void (*set)(GameObject*, double);
    double fallback;
  } lengths[] = {{&redapple_get_collisionsight, &redapple_set_collisionsight, 50},
                 {&redapple_get_patrolsight, &redapple_set_patrolsight, 300}};
  // The order counts: 1 comes first so that writing 0 is a real change, then a negative number and
  // NaN must leave 0 in place, and 42 shows that the setter still works after them.
  for (const NumberCase& c : lengths) {
    EXPECT_EQ(c.get(go), c.fallback);
    c.set(go, 1);
    c.set(go, 0);  // the editor's stepper at its end
    EXPECT_EQ(c.get(go), 0) << "stays at 0";
    c.set(go, -1);
    EXPECT_EQ(c.get(go), 0) << "never below 0";
    c.set(go, std::nan(""));
    EXPECT_EQ(c.get(go), 0) << "no number changes nothing";
    c.set(go, 42);
    EXPECT_EQ(c.get(go), 42);
  }
  EXPECT_TRUE(appleRecord().empty()) << "the knobs live in the blob alone";
  // An object without the editor's red apple: defaults, and setters change nothing.
  Node* plain = addBlock({0, 0}, 10, 10);
  LogCapture log;
  // Each of the next three calls logs one line: a getter on an object without the component, a
  // getter on a null object, and a setter. The setter must not add the missing component either.
  EXPECT_TRUE(redapple_get_avoidtrap(plain->gameObject()));
  EXPECT_EQ(redapple_get_patrolsight(nullptr), 300);
  redapple_set_avoidtrap(plain->gameObject(), false);
  EXPECT_TRUE(plain->gameObject()->userComponents().empty());
  EXPECT_EQ(log.count("carries no editor red apple"), 3u);
}

TEST_F(RedAppleDefinitionTest, FetchDataCopiesTheScriptRedApplesKnobs) {
  placeApple({300, 100}, 1, GAMEPLAY_NEW_REDAPPLE_TYPE);
  UserComponent* native = appleComp;
  // Starts from the full set of script defaults, so only the fields changed below can make the
  // copied knobs differ.
  auto script = ra::designerRecord();
  script->set("avoidCollision", false);
  script->set("leapOfFaith", 0);  // an older level's flag
  script->set("patrolSight", 120);
  script->set("walkSpeed", 10);  // not a knob of the editor's red apple
  script->set("trapSensitive", "yes");
  LogCapture log;
  redapple_fetchdata(native, script);
  ra::PatrolKnobs knobs = ra::decodeKnobs(native->blob());
  EXPECT_FALSE(knobs.avoidCollision);
  EXPECT_FALSE(knobs.leapOfFaith);
  EXPECT_EQ(knobs.patrolSight, 120);
  EXPECT_TRUE(knobs.trapSensitive) << "a knob of the wrong kind is kept";
  EXPECT_TRUE(log.contains("trapSensitive"));
  // Nothing spills into the native record, not even walkSpeed, which the blob has no place for.
  EXPECT_TRUE(native->extraData()->empty());
  // Only the editor's red apple takes them.
  placeApple({500, 100});
  redapple_fetchdata(appleComp, script);
  EXPECT_TRUE(appleComp->blob().empty());
  // A null record leaves the blob as it was, so it still decodes to the knobs copied before.
  redapple_fetchdata(native, nullptr);
  EXPECT_EQ(ra::decodeKnobs(native->blob()), knobs);
}

TEST_F(RedAppleDefinitionTest, TheEditorsRedAppleLivesWithoutASetupAlsoFromASavedLevel) {
  addGround(0, 2000, 550);
  // The box reaches 44 below the position, so 45 puts it one unit above the floor: clear of it
  // when placed, with only a short fall after the start.
  placeApple({600, 550 - 45}, 1, GAMEPLAY_NEW_REDAPPLE_TYPE);
  redapple_set_patrolsight(apple->gameObject(), 77);
  EXPECT_TRUE(appleComp->functions().empty()) << "nothing of its own to store";
  EXPECT_FALSE(appleComp->updateFunction());
  // Saved and loaded as a level holds it.
  auto bytes = PlutoPersist::saveToBuffer({}, Value(apple));
  ASSERT_TRUE(bytes);
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
  ASSERT_TRUE(loaded);
  // The original has to go before the copy is added, or two apples would stand in the same place.
  apple->release();
  steps(1);
  // The scene takes over the loaded node, and both pointers are set anew because the old ones
  // belonged to the released apple.
  apple = scene->addChild(std::move(loaded.node));
  appleComp = apple->gameObject()->firstUserInRange(AI_TYPE_START, AI_TYPE_END);
  ASSERT_TRUE(appleComp);
  EXPECT_EQ(appleComp->type(), GAMEPLAY_NEW_REDAPPLE_TYPE);
  EXPECT_EQ(redapple_get_patrolsight(apple->gameObject()), 77);
  EXPECT_TRUE(appleRecord().empty());
  physicsWorld().setEnabled(false);  // the camera tour
  steps(10);
  EXPECT_EQ(applePos(), (Vec2{600, 505})) << "inert before the level starts";
  // The level's start reaches it as any component.
  physicsWorld().setEnabled(true);
  visit(*scene, "onStart");
  ASSERT_EQ(appleState(), "passiveair");
  // The start fills the empty record from two sources: the blob gives the edited sight, 77, and
  // the designer defaults give what the blob does not hold, such as the walking speed.
  EXPECT_EQ(appleRecord().getNumber("patrolSight"), 77);
  EXPECT_EQ(appleRecord().getNumber("walkSpeed"), 80);
  ASSERT_GE(appleUntil("walk", 30), 0);
  double x = applePos().x;
  steps(30);
  EXPECT_NEAR(applePos().x, x + 30 * ra::WALK_SPEED * FIXED_UPDATE_INTERVAL, 0.5);
  // A setter reaches the red apple while it plays.
  redapple_set_patrolsight(apple->gameObject(), 5);
  // During play the setter has to reach the record as well as the blob, since the record is now in
  // use.
  EXPECT_EQ(appleRecord().getNumber("patrolSight"), 5);
  visit(*scene, "onEnd");
  EXPECT_FALSE(apple->gameObject()->get<Fixture>()->beginContact());
}

}  // namespace
}  // namespace quop::actor::testing
