// The hero's definition: the whole state table (every allowed and refused row with its hooks
// in order), his creation, start and removal, and the animation files by costume.
#include <gtest/gtest.h>

#include "actor/actor_package.h"
#include "actor/level_services.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "tests/actor/hero_world.h"
#include "tests/actor/state_table_check.h"

namespace quop::actor::testing {
namespace {

// Pins down what defines the hero, from the bare state table to a running hero. The table tests
// need no hero in the level; the creation test calls create_player itself and stops before the
// start; the others take a started hero from makeHero and compare his layout, animations and
// stored record with fixed values. Offsets are given for a hero facing right, and facing left
// negates their x. Hooks run pawn first, then controller, and several tests rest on the first row
// out of "invalid" differing from later entries into the air.
class HeroDefinitionTest : public HeroTest {};

// A row reads: from, to, the hooks run on entering the target, and the hooks run on leaving that
// same target, not the source. So walk to air lists pawnBeginAir and pawnEndAir, while pawnEndWalk
// stands in the rows that lead to the walk. The commas give the order of the calls.
TEST_F(HeroDefinitionTest, TheStateTableAllowsItsRowsOnlyAndRunsTheirHooksInOrder) {
  const std::string W = "pawnBeginWalk,controllerBeginWalk", We = "pawnEndWalk,controllerEndWalk",
                    P = "pawnBeginPassiveAir", Pe = "pawnEndPassiveAir", D = "pawnBeginDead",
                    A = "pawnBeginAir", Ae = "pawnEndAir", U = "pawnBeginClimbUp",
                    Ue = "pawnEndClimbUp", Dn = "pawnBeginClimbDown", Dne = "pawnEndClimbDown",
                    F = "pawnBeginFinished", Fe = "pawnEndFinished",
                    S = "pawnBeginSwitch,controllerBeginSwitch",
                    Se = "pawnEndSwitch,controllerEndSwitch",
                    H = "pawnBeginHang,controllerBeginHang", He = "pawnEndHang";
  // Only the row from "invalid" enters the air with pawnBeginFall; the other ways into it use
  // pawnBeginAir. There is no row from passive air or the hang to the air, so a jump cannot start
  // there. Rows to "dead" have no leaving hooks, whereas "finished" names one although no row
  // leaves it.
  const std::vector<ExpectedRow> expected = {
      {"invalid", "air", "pawnBeginFall", Ae},
      {"walk", "air", A, Ae},
      {"walk", "passiveair", P, Pe},
      {"walk", "finished", F, Fe},
      {"walk", "climbup", U, Ue},
      {"walk", "climbdown", Dn, Dne},
      {"walk", "stand", "pawnBeginStand", "pawnEndStand"},
      {"walk", "holdswitch", "pawnBeginHoldSwitch", "pawnEndHoldSwitch"},
      {"walk", "waitkickass", "pawnBeginWaitKickAss,controllerBeginWaitKickAss",
       "pawnEndWaitKickAss"},
      {"walk", "switch", S, Se},
      {"walk", "stop", "pawnBeginStop", "pawnEndStop"},
      {"stop", "walk", W, We},
      {"stop", "dead", D, ""},
      {"stop", "air", A, Ae},
      {"stop", "passiveair", P, Pe},
      {"stop", "switch", S, Se},
      {"stop", "climbup", U, Ue},  // a ladder beside the wall that holds him
      {"stop", "climbdown", Dn, Dne},
      {"walk", "dead", D, ""},
      {"stand", "walk", W, We},
      {"stand", "dead", D, ""},
      {"air", "air", A, Ae},
      {"air", "passiveair", P, Pe},
      {"air", "walk", W, We},
      {"air", "hang", H, He},
      {"air", "finished", F, Fe},
      {"air", "dead", D, ""},
      {"air", "climbup", U, Ue},
      {"air", "climbdown", Dn, Dne},
      {"passiveair", "passiveair", P, Pe},
      {"passiveair", "walk", W, We},
      {"passiveair", "hang", H, He},
      {"passiveair", "dead", D, ""},
      {"passiveair", "climbup", U, Ue},
      {"passiveair", "climbdown", Dn, Dne},
      {"passiveair", "finished", F, Fe},
      {"climbup", "climbdown", Dn, Dne},
      {"climbup", "dead", D, ""},
      {"climbup", "passiveair", P, Pe},
      {"climbdown", "dead", D, ""},
      {"climbdown", "climbup", U, Ue},
      {"climbdown", "passiveair", P, Pe},
      {"hang", "walk", W, We},
      {"hang", "passiveair", P, Pe},
      {"hang", "dead", D, ""},
      {"holdswitch", "walk", W, We},
      {"holdswitch", "dead", D, ""},
      {"waitkickass", "passiveair", P, Pe},
      {"switch", "walk", W, We},
      {"switch", "dead", D, ""},
      {"walk", "gotkey", "pawnBeginGotkey,controllerBeginGotkey",
       "pawnEndGotkey,controllerEndGotkey"},
      {"gotkey", "walk", W, We},
      {"walk", "gotchest", "pawnBeginGotchest,controllerBeginGotchest",
       "pawnEndGotchest,controllerEndGotchest"},
      {"gotchest", "walk", W, We},
      {"waitkickass", "dead", D, ""},
      {"gotkey", "dead", D, ""},
      {"gotchest", "dead", D, ""},
  };
  // A row added to or lost from the list stops the test here, before the comparison; a change to
  // the table has to be made in both places and in this number.
  ASSERT_EQ(expected.size(), 57u);
  EXPECT_EQ(expectStateTable(playerStateTable(), expected, "actor.player"), 57);
}

// The machine stands in DEAD throughout, but hasTransition is told the state to start from, so one
// machine answers for FINISHED too. Codes that stand for no state are skipped.
TEST_F(HeroDefinitionTest, DeadAndFinishedAreNeverLeft) {
  FSM fsm(playerStateTable(), state(DEAD), Value());
  for (int code = 0; code < quop::ACTOR_STATE_CODE_COUNT; ++code)
    if (auto to = stateFromCode(code)) {
      EXPECT_FALSE(fsm.hasTransition(state(DEAD), state(*to))) << stateName(*to);
      EXPECT_FALSE(fsm.hasTransition(state(FINISHED), state(*to))) << stateName(*to);
    }
}

TEST_F(HeroDefinitionTest, CreatedHeroIsANodeOfItsOwnInTheLevelNotYetStarted) {
  // makeHero would also start him, so this test creates the hero itself and fills the fixture's
  // hero and comp by hand.
  hero = create_player(scene, 120, 340, 1, false);
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->parent(), scene);
  EXPECT_EQ(hero->zOrder(), 500);
  EXPECT_EQ(hero->position(), (Vec2{120, 340}));
  GameObject& go = *hero->gameObject();
  EXPECT_TRUE(go.get<Sprite>());
  EXPECT_TRUE(go.get<BitmapSource>()->isEmpty()) << "no animation before the start";
  EXPECT_EQ(go.get<Body>()->type(), BodyType::Dynamic);
  Fixture* body = go.get<Fixture>();
  EXPECT_EQ(body->collisionId(), PLAYER_COLLISION_TYPE);
  EXPECT_EQ(body->tag(), 0);
  EXPECT_EQ(body->halfWidth(), 25);
  EXPECT_EQ(body->halfHeight(), 35);
  // The box is not centred on the node: it lies 15 towards the side he faces, the same 15 that the
  // record holds as baseCollOffsetX.
  EXPECT_EQ(body->centre(), (Vec2{15, 0}));
  comp = heroComponent(go);
  ASSERT_TRUE(comp);
  EXPECT_EQ(comp->type(), GAMEPLAY_PLAYER_TYPE);
  EXPECT_FALSE(isEngineUserTypeRegistered(GAMEPLAY_PLAYER_TYPE))
      << "the hero's type stays unregistered";
  // The record keeps full sizes, 50 by 70, where the fixture above answers half sizes, 25 by 35.
  EXPECT_EQ(record().getNumber("playerWidth"), 50);
  EXPECT_EQ(record().getNumber("playerHeight"), 70);
  EXPECT_EQ(record().getNumber("baseCollOffsetX"), 15);
  EXPECT_EQ(record().getNumber("initDirection"), 1);
  EXPECT_EQ(heroState(), "invalid");
  // The same state by the other route: heroState() gives its name, pawn_getstate its number.
  EXPECT_EQ(pawn_getstate(get_pawn(&go)), INVALID);
  // Before the start taps are dropped without a held mark, and he does not move.
  tap();
  EXPECT_FALSE(playerControllerIsHolding(&go));
  steps(10);
  EXPECT_EQ(hero->position(), (Vec2{120, 340}));
  destroy_player(scene, hero);
  // The hero is gone from the scene as soon as destroy_player returns; no step is run in between.
  EXPECT_EQ(scene->childCount(), 0u);
  // A null hero is accepted and nothing happens.
  destroy_player(scene, nullptr);
}

// The start takes the row from "invalid" to "air", whose hook only lets him drop. The same call
// made again finds him in the air already and takes the row from "air" to "air", whose hook is the
// jump.
TEST_F(HeroDefinitionTest, TheStartEntersTheAirFallingWithoutSpeed) {
  makeHero({200, 100});
  EXPECT_EQ(heroState(), "air");
  EXPECT_EQ(anim(), ANIM_FALL) << "the first row, not a jump";
  EXPECT_EQ(pawn().velocity(), (Vec2{0, 0}));
  EXPECT_EQ(hero->gameObject()->get<BitmapSource>()->descFilename(), "data/gfx/hero_0/jump3.yaml");
  EXPECT_TRUE(flag(record(), "started"));
  // A second start while in the air is a full jump.
  comp->call("onStart");
  EXPECT_EQ(heroState(), "air");
  EXPECT_EQ(anim(), ANIM_JUMP);
  // Upwards is negative, so a full jump starts at minus JUMP_SPEED.
  EXPECT_EQ(pawn().velocity().y, -JUMP_SPEED);
}

// The start mirrors the x of the offsets and leaves y alone: the body goes from 15 to -15, the
// front sensor from 80 to -80, the crawl helper from 2 to -2 and the jump sensor from 15 to -15.
TEST_F(HeroDefinitionTest, AHeroCreatedFacingLeftIsLaidOutForTheLeftAtStart) {
  makeHero({200, 100}, -1);
  GameObject& go = *hero->gameObject();
  EXPECT_EQ(pawn().getWalkingDirection(), -1);
  EXPECT_TRUE(go.get<Sprite>()->flippedHorizontally());
  EXPECT_EQ(go.get<Fixture>()->centre(), (Vec2{-15, 0}));
  EXPECT_EQ(findFixtureByTag(go, PLAYER_SENSOR_TYPE)->centre(), (Vec2{-80, 0}));
  EXPECT_EQ(findFixtureByTag(go, PLAYER_CRAWLHELPERSENSOR_TYPE)->centre(), (Vec2{-2, -20}));
  EXPECT_EQ(findFixtureByTag(go, PLAYER_JUMPBOTTOMSENSOR_TYPE)->centre(), (Vec2{-15, 47}));
  EXPECT_EQ(findFixtureByTag(go, PLAYER_CRAWLSENSOR_TYPE)->centre(), (Vec2{0, 18}))
      << "the crawl sensor is never re-laid";
}

// The sensors sit on the hero's own object, so code that handles his contacts must tell them from
// his body; isRealPlayerFixture draws that line. Their density of zero keeps them from adding to
// his mass.
TEST_F(HeroDefinitionTest, TheSensorsAreAddedWithTheirSizesAndTheirContactsStayOffTheBody) {
  makeHero({200, 100});
  GameObject& go = *hero->gameObject();
  struct Case {
    int tag;
    ShapeType shape;
    Vec2 centre, size;
    int collisionId;
  } cases[] = {
      {PLAYER_SENSOR_TYPE, ShapeType::Circle, {80, 0}, {100, 0}, PLAYER_SENSOR_TYPE},
      {PLAYER_CRAWLSENSOR_TYPE, ShapeType::Box, {0, 18}, {37.5, 15}, PLAYER_CRAWLSENSOR_TYPE},
      {PLAYER_CRAWLHELPERSENSOR_TYPE, ShapeType::Box, {2, -20}, {17, 20}, 0},
      {PLAYER_JUMPBOTTOMSENSOR_TYPE,
       ShapeType::Box,
       {15, 47},
       {25, 12.5},
       PLAYER_JUMPBOTTOMSENSOR_TYPE},
  };
  for (const Case& c : cases) {
    Fixture* f = findFixtureByTag(go, c.tag);
    ASSERT_TRUE(f) << c.tag;
    EXPECT_TRUE(f->isSensor());
    EXPECT_EQ(f->density(), 0);
    EXPECT_EQ(f->shapeType(), c.shape);
    EXPECT_EQ(f->centre(), c.centre) << c.tag;
    Vec2 size =
        c.shape == ShapeType::Circle ? Vec2{f->radius(), 0} : Vec2{f->halfWidth(), f->halfHeight()};
    EXPECT_EQ(size, c.size) << c.tag;
    EXPECT_EQ(f->collisionId(), c.collisionId) << c.tag;
    EXPECT_FALSE(isRealPlayerFixture(*f)) << c.tag;
  }
  EXPECT_TRUE(isRealPlayerFixture(*go.get<Fixture>()));
  // A box that only the front sensor reaches: listed by the sensor, not by the body.
  Node* ahead = addBlock({360, 100}, 20, 20);
  // The front circle is centred at x 280 with radius 100 and reaches 380, while his body ends at
  // 240. The box spans 350 to 370 and so meets the sensor alone.
  steps(2);
  EXPECT_EQ(record().getTable("sensoredFixtures")->length(), 1u);
  EXPECT_EQ(pawn().getContactingFixtures()->length(), 0u);
  EXPECT_FALSE(isRealPlayerFixture(*fixture(ahead)));
  comp->call("onEnd");
  // The end takes the callbacks off the fixtures, so a contact that begins afterwards calls
  // nothing on the hero's side.
  EXPECT_FALSE(static_cast<bool>(findFixtureByTag(go, PLAYER_SENSOR_TYPE)->beginContact()));
  EXPECT_FALSE(static_cast<bool>(go.get<Fixture>()->beginContact()));
}

// The name is the costume's folder followed by the file of the animation. It is put together at
// each call, so a changed costume shows at once without reloading anything.
TEST_F(HeroDefinitionTest, AnimationFilesComeFromTheCostumeWorn) {
  EXPECT_EQ(getAnimFilename(ANIM_WALK), "data/gfx/hero_0/walking.yaml");
  EXPECT_EQ(getAnimFilename(ANIM_DEAD_SPIKE), getAnimFilename(ANIM_DEAD_POP)) << "one file";
  EXPECT_EQ(getAnimFilename(ANIM_GOAL), "data/gfx/hero_0/paoxingxing.yaml");
  // Replaces the port's slot that names the folder; the calls below must go through it.
  services::saveRecordPort().getCurrentCostumeFolder = [] { return "data/gfx/hero_5/"; };
  EXPECT_EQ(getAnimFilename(ANIM_HANG), "data/gfx/hero_5/xuangua_1.yaml");
  // With no file to add, the folder alone comes back, not an empty name.
  EXPECT_EQ(getAnimFilename(9), "data/gfx/hero_5/") << "an id without a file";
}

// The pick-up holds him still by taking his velocity into its own hands. Its end hook must undo
// that before the walk's begin hook sets the walking speed; otherwise he would walk on with
// gravity still off.
TEST_F(HeroDefinitionTest, LeavingAPickUpGivesGravityBackBeforeTheWalkBegins) {
  addGround(0, 2000, 550);
  makeHero({200, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  // The argument is the animation to show. The state can be entered from the walk only, hence the
  // landing first.
  pawn().gotoState(state(GOTKEY), Value(ANIM_GOT_KEY));
  EXPECT_TRUE(pawn().isVelocityManual());
  EXPECT_EQ(pawn().velocity(), (Vec2{0, 0}));
  EXPECT_EQ(sounds().back(), "HERO_special_item_*") << "one of the loaded pick-up sounds";
  animationEnds();
  EXPECT_EQ(heroState(), "walk");
  EXPECT_FALSE(pawn().isVelocityManual());
  EXPECT_EQ(pawn().velocity(), (Vec2{WALK_SPEED, 0}));
}

// The classes are looked up by number, so an id that moved would yield another class or none.
// Bases are compared as pointers: each class must refer to the one static info of its base, not to
// an equal copy.
TEST_F(HeroDefinitionTest, TheActorClassesHaveTheirFixedIds) {
  struct Case {
    int64_t id;
    const char* name;
    const ClassInfo* base;
  } cases[] = {{999, "Pawn", nullptr},
               {994, "Controller", nullptr},
               {995, "PlayerPawn", &Pawn::classInfoStatic()},
               {993, "PlayerController", &Controller::classInfoStatic()}};
  for (const Case& c : cases) {
    const ClassInfo* info = classes().findById(c.id);
    // Ends the test if an id is unknown, so the lookups of 993 and 995 after the loop cannot
    // return null.
    ASSERT_TRUE(info) << c.id;
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->base, c.base) << c.name;
  }
  // The factory takes no arguments and its result is cast down, which shows that the id builds the
  // hero's own class and not just its base.
  auto made = classes().findById(993)->factory();
  EXPECT_TRUE(std::dynamic_pointer_cast<PlayerController>(made));
  EXPECT_TRUE(std::dynamic_pointer_cast<PlayerPawn>(classes().findById(995)->factory()));
}

// Goes the whole way round: save, load into a new controller, then recreate on the component. The
// record comes from the stored table, while the state machine is taken over from the pawn, so both
// share one again.
TEST_F(HeroDefinitionTest, TheControllersOwnRecordIsWhatItStores) {
  makeHero({300, 300});
  controller().ownRecord()->set("stopTimer", 0.05);
  Table stored;
  controller().saveFields(stored);
  auto loaded = std::make_shared<PlayerController>();
  loaded->loadFields(stored);
  EXPECT_EQ(loaded->ownRecord()->getNumber("stopTimer"), 0.05);
  loaded->recreate(*comp);
  EXPECT_EQ(loaded->fsm(), pawn().fsm());
  Table broken;
  // The loaded controller still holds stopTimer 0.05 here. A text where the record belongs must
  // leave it with an empty record, neither failing nor keeping the old entries.
  broken.set("extra_data", "not a record");
  loaded->loadFields(broken);
  EXPECT_TRUE(loaded->ownRecord()->empty()) << "a damaged record starts afresh";
}

}  // namespace
}  // namespace quop::actor::testing
