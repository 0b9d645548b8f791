// Portals: the hero walks into an entrance, is drawn in, comes out of its exit and walks on
// at his speed, upright and crushable again; loose bodies leave each with the velocity it
// went in with; a destroyed object never blocks a portal; an entrance without an exit lets
// its objects go; each object enters once; levels keep the link to the exit.
#include <numbers>

#include "core/constants.h"
#include "core/user_data_desc.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "mechanics/portal_in.h"
#include "mechanics/portal_out.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// Sends the hero and loose boxes through linked portals and follows them by the length of each
// portal's targetObjects list. An object sits on the entrance's list for about a second, moves to
// the exit's list, stays there for about another, and is then let go. The tests wait for these
// lengths to change instead of for fixed step counts. Portals take objects in only between onStart
// and onEnd, so each test starts the scene before it makes a contact.
class PortalTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    loadSounds({"MECNIC_PORTAL_enter_1", "MECNIC_PORTAL_exit_1"});
  }
  Node* addExit(Vec2 at) {
    Node* n = addObject(at, "data/gfx/portal_out.yaml", 60);
    add(n, GAMEPLAY_PORTALOUT_TYPE, initPortalOutComponent);
    return n;
  }
  // An entrance linked to `exit` (none when null).
  Node* addEntrance(Vec2 at, Node* exit) {
    Node* n = addObject(at, "data/gfx/portal_in.yaml", 60);
    UserComponent* c = add(n, GAMEPLAY_PORTALIN_TYPE, initPortalInComponent);
    // The link is the exit's component, not its node, and it goes into the typed field that the
    // record already holds. Without an exit the field keeps what the component's setup gave it.
    if (exit)
      c->extraData()
          ->get("portalOut")
          .asInstanceOf<UserDataDesc>()
          ->set(Value(comp(exit, GAMEPLAY_PORTALOUT_TYPE)));
    return n;
  }
  // Works for both kinds of portal: the entrance's component is tried first, then the exit's. The
  // node must carry one of them.
  static Table& record(Node* portal) {
    UserComponent* c = comp(portal, GAMEPLAY_PORTALIN_TYPE);
    return *(c ? c : comp(portal, GAMEPLAY_PORTALOUT_TYPE))->extraData();
  }
  // How many objects the portal holds at the moment. A record without a list counts as zero.
  static size_t passing(Node* portal) {
    TablePtr list = record(portal).getTable("targetObjects");
    return list ? list->length() : 0;
  }
  // A loose box moving at `v`, as the entrance's fixture meets it.
  Node* boxInto(Node* entrance, Vec2 v, Vec2 at = {0, 0}) {
    Node* box = addBox(at, 20, 20, BodyType::Dynamic);
    // The velocity has to be set before the contact, since what the box carries at entry is what
    // it should leave with.
    body(box)->setLinearVelocity(v);
    // The contact is made by hand, so the box can be far from the entrance and still enter it.
    fixture(entrance)->beginContact()(*fixture(entrance), *fixture(box), {}, 0);
    return box;
  }
  PawnHandle pawn() const { return get_pawn(hero->gameObject()); }
  // Adds up the interval as a running clock would rather than dividing, so that rounding gives the
  // same number of steps. Callers add a few steps of slack.
  static int passageSteps() {
    int n = 0;
    for (double t = 0; t < 1.0; t += FIXED_UPDATE_INTERVAL) ++n;
    return n;
  }
};

TEST_F(PortalTest, TheHeroGoesInComesOutOfTheExitAndWalksOnAtHisSpeed) {
  addGround(0, 3000, 550);
  Node* exit = addExit({1800, 515});
  addEntrance({800, 515}, exit);
  ASSERT_NE(playFromFile(), nullptr);
  // The level in play was loaded from a file, so both portals are found again by type.
  Node* in = nodesWith(GAMEPLAY_PORTALIN_TYPE)[0];
  Node* out = nodesWith(GAMEPLAY_PORTALOUT_TYPE)[0];
  EXPECT_EQ(fieldComponent(record(in), "portalOut"), comp(out, GAMEPLAY_PORTALOUT_TYPE))
      << "the link survives the level file";
  startPlay({400, 510});
  // At 275 units a second the 400 units to the entrance take about 87 steps, well below the limit.
  ASSERT_GT(stepsUntil([&] { return passing(in) == 1; }, 200), 0);
  EXPECT_EQ(fixture(in)->collisionId(), PORTALIN_COLLISION_TYPE);
  actor::Pawn& p = *pawn();
  EXPECT_TRUE(p.isPaused());
  steps(40);
  double t = 40 * FIXED_UPDATE_INTERVAL;
  // After 40 steps t is about 0.667, so the expected scale is about 0.633.
  EXPECT_NEAR(hero->transform()->scale().x, 1.3 - t, 0.02) << "shrinking";
  EXPECT_NEAR(hero->position().x, 800, 15) << "drawn to the centre";
  EXPECT_EQ(countOf(played(), "MECNIC_PORTAL_enter_1"), 1u);
  // 40 of about 60 steps have passed, so the hand-over has to come within the next 30.
  ASSERT_GT(stepsUntil([&] { return passing(out) == 1; }, 30), 0);
  // Leaving the entrance's list and joining the exit's happen in the same step, so he is not held
  // by both.
  EXPECT_EQ(passing(in), 0u);
  EXPECT_NEAR(hero->position().x, 1800, 1e-6) << "at the exit";
  steps(10);
  EXPECT_LT(hero->transform()->scale().x, 0.6) << "growing";
  EXPECT_NEAR(hero->position().x, 1800, 1e-6) << "pinned there";
  EXPECT_NEAR(hero->position().y, 515, 20);
  ASSERT_GT(stepsUntil([&] { return passing(out) == 0; }, passageSteps() + 5), 0);
  EXPECT_EQ(countOf(played(), "MECNIC_PORTAL_exit_1"), 1u);
  EXPECT_FALSE(p.isPaused());
  EXPECT_EQ(hero->transform()->scale(), (Vec2{1, 1}));
  steps(1);
  // The scale is back at the moment he is let go, but the rotation is read a step later.
  EXPECT_EQ(hero->transform()->rotation(), 0) << "upright again";
  double x = hero->position().x;
  steps(30);
  // 30 steps at 275 a second are 137.5 units; the tolerance of 3 is less than one step's travel of
  // about 4.6.
  EXPECT_NEAR(hero->position().x, x + 30 * 275 * FIXED_UPDATE_INTERVAL, 3.0)
      << "walking on at his speed";
  EXPECT_EQ(heroState(), "walk");
  EXPECT_TRUE(get_pawn(hero->gameObject())->getVelocity()->getNumber("x") > 0);
}

TEST_F(PortalTest, ObjectsInsideTogetherLeaveEachWithItsOwnVelocity) {
  Node* exit = addExit({1000, 300});
  Node* in = addEntrance({300, 300}, exit);
  visit(*scene, "onStart");
  Node* a = boxInto(in, {120, 0});
  steps(20);
  // Enters 20 steps after the first box, with another velocity. Both are then inside together, so
  // a single stored velocity would be overwritten by this one.
  Node* b = boxInto(in, {-60, -240});
  EXPECT_EQ(passing(in), 2u);
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 2; }, 200), 0);
  // It went in at about 247 units a second, so a speed below 20 shows that the exit holds it
  // still. The margin leaves room for gravity's pull within a step.
  EXPECT_LT(body(b)->linearVelocity().length(), 20) << "held inside, gravity aside";
  // The first box leaves alone because each has its own clock; the second follows about 20 steps
  // later, within the 40 allowed below.
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 1; }, 200), 0);
  EXPECT_NEAR(body(a)->linearVelocity().x, 120, 1e-3);
  EXPECT_NEAR(body(a)->linearVelocity().y, 0, 20) << "less a step of gravity";
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 0; }, 40), 0);
  EXPECT_NEAR(body(b)->linearVelocity().x, -60, 1e-3) << "its own, not the later one's";
  EXPECT_NEAR(body(b)->linearVelocity().y, -240, 20);
  EXPECT_EQ(countOf(played(), "MECNIC_PORTAL_exit_1"), 2u);
}

TEST_F(PortalTest, ADestroyedObjectIsForgottenAndTheNextPassesThrough) {
  Node* exit = addExit({1000, 300});
  Node* in = addEntrance({300, 300}, exit);
  visit(*scene, "onStart");
  Node* gone = boxInto(in, {50, 0});
  steps(10);
  // Destroyed while still on the entrance's list, so the portal meets an entry whose object is
  // gone.
  gone->release();
  steps(1);
  LogCapture log;
  Node* next = boxInto(in, {0, 0}, {200, 300});
  // The exit's count reaches 1, not 2: the next box arrives and the destroyed one is dropped
  // without being handed on.
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 1; }, passageSteps() + 5), 0);
  EXPECT_EQ(passing(in), 0u);
  // It entered from {200, 300}, so standing exactly on the exit shows that the transfer placed it
  // there.
  EXPECT_EQ(next->position(), (Vec2{1000, 300}));
  EXPECT_TRUE(log.contains("No targetTransform, the object might already been destroyed."));
  // The same at the exit.
  next->release();
  Node* last = boxInto(in, {0, 0}, {200, 300});
  // The box before it was destroyed while on the exit's list. One object at the exit and none at
  // the entrance mean that the dead entry is gone and the last box has come through.
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 1 && passing(in) == 0; }, 200), 0);
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 0; }, passageSteps() + 5), 0);
  EXPECT_EQ(last->transform()->scale(), (Vec2{1, 1}));
}

TEST_F(PortalTest, AnEntranceWithoutAnExitLetsTheHeroGoOn) {
  addGround(0, 3000, 550);
  addEntrance({800, 515}, nullptr);
  ASSERT_NE(playFromFile(), nullptr);
  Node* in = nodesWith(GAMEPLAY_PORTALIN_TYPE)[0];
  startPlay({400, 510});
  ASSERT_GT(stepsUntil([&] { return passing(in) == 1; }, 200), 0);
  LogCapture log;
  // He is let go after the usual passage time, so a missing exit does not leave him paused and
  // shrunken inside.
  ASSERT_GT(stepsUntil([&] { return passing(in) == 0; }, passageSteps() + 5), 0);
  EXPECT_TRUE(log.contains("without an exit"));
  EXPECT_FALSE(pawn()->isPaused());
  EXPECT_EQ(hero->transform()->scale(), (Vec2{1, 1}));
  double x = hero->position().x;
  steps(60);
  // A second at his full speed would be 275 units; more than 100 is enough to show that he walks
  // on and is not caught by the entrance again.
  EXPECT_GT(hero->position().x, x + 100) << "walking on from the entrance";
}

TEST_F(PortalTest, AnObjectEntersOnceAndIsNotListedTwiceAtTheExit) {
  Node* exit = addExit({1000, 300});
  Node* in = addEntrance({300, 300}, exit);
  // Created before the visit, so he is started together with the portals.
  hero = create_player(scene, 500, 0, 1, false);
  visit(*scene, "onStart");
  Node* box = addBox({0, 0}, 20, 20, BodyType::Dynamic);
  // A second fixture on the same body, as an object made of several shapes has; each of them would
  // report its own contact.
  Fixture* second = box->gameObject()->add<Fixture>(body(box));
  second->setCircle(5);
  fixture(in)->beginContact()(*fixture(in), *fixture(box), {}, 0);
  fixture(in)->beginContact()(*fixture(in), *second, {}, 0);
  EXPECT_EQ(passing(in), 1u) << "its second fixture is passed over";
  // The hero's sensors never enter.
  fixture(in)->beginContact()(*fixture(in),
                              *findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE), {}, 0);
  EXPECT_EQ(passing(in), 1u);
  UserComponent& out = *comp(exit, GAMEPLAY_PORTALOUT_TYPE);
  transferToPortalOut(out, *box->gameObject(), {{10, 0}, 0});
  // The same object is handed over again with other values. The first entry has to win, so the 10
  // is still there and the 99 is ignored.
  transferToPortalOut(out, *box->gameObject(), {{99, 99}, 2});
  EXPECT_EQ(passing(exit), 1u);
  EXPECT_EQ(record(exit).getTable("velocity")->getNumber("x"), 10) << "slots kept";
  // Scaled on the way in, full size on the way out.
  box->transform()->setScale(2);
  // The box was just scaled to 2, so leaving at {1, 1} shows that the exit sets full size rather
  // than returning to the scale it found.
  ASSERT_GT(stepsUntil([&] { return passing(exit) == 0; }, 200), 0);
  EXPECT_EQ(box->transform()->scale(), (Vec2{1, 1}));
}

TEST_F(PortalTest, ItsFunctionsHaveTheirIdsAndAnEntranceNeedsItsFixture) {
  Node* exit = addExit({1000, 300});
  addEntrance({300, 300}, exit);
  ASSERT_NE(playFromFile(), nullptr);
  const Permanents& p = PlutoPersist::permanents();
  // Ids are the type times 100 plus a number in the portal's own order. Stored levels refer to
  // functions by them, so the order must stay as it is.
  const int64_t in = int64_t{GAMEPLAY_PORTALIN_TYPE} * 100,
                out = int64_t{GAMEPLAY_PORTALOUT_TYPE} * 100;
  UserComponent* entrance = comp(nodesWith(GAMEPLAY_PORTALIN_TYPE)[0], GAMEPLAY_PORTALIN_TYPE);
  UserComponent* leaving = comp(nodesWith(GAMEPLAY_PORTALOUT_TYPE)[0], GAMEPLAY_PORTALOUT_TYPE);
  EXPECT_EQ(p.idOf(Value(functions().find("PortalIn.onBeginContact"))), in + 1);
  // Taken from the loaded component rather than by name, which also shows that the file gave it
  // back the right functions.
  EXPECT_EQ(p.idOf(Value(entrance->function("onStart"))), in + 2);
  EXPECT_EQ(p.idOf(Value(entrance->function("onEnd"))), in + 3);
  EXPECT_EQ(p.idOf(Value(entrance->function("onUpdate"))), in + 4);
  EXPECT_EQ(p.idOf(Value(functions().find("PortalOut.transfer"))), out + 1);
  EXPECT_EQ(p.idOf(Value(leaving->function("onStart"))), out + 2);
  EXPECT_EQ(p.idOf(Value(leaving->function("onEnd"))), out + 3);
  EXPECT_EQ(p.idOf(Value(leaving->function("onUpdate"))), out + 4);
  // Both spin from the start, at their own speed.
  record(leaving->node()).set("speed", 360);
  visit(*scene, "onStart");
  steps(30);
  // 30 steps at 760 degrees a second are 380 degrees. The rotation is in radians and is not
  // wrapped at a full turn.
  EXPECT_NEAR(entrance->node()->transform()->rotation(),
              30 * 760 * FIXED_UPDATE_INTERVAL * std::numbers::pi / 180, 1e-9);
  // 360 degrees a second for half a second are 180 degrees, which is pi.
  EXPECT_NEAR(leaving->node()->transform()->rotation(), std::numbers::pi, 1e-9);
  // Ended, an entrance takes nothing more in.
  visit(*scene, "onEnd");
  EXPECT_FALSE(fixture(entrance->node())->beginContact());
  // Both calls on an object without a fixture report the error once, hence 2.
  EXPECT_EQ(errorsOfBareObject(GAMEPLAY_PORTALIN_TYPE, initPortalInComponent, {"onStart", "onEnd"},
                               "No fixture, portal cannot proceed."),
            2u);
  Node* bareExit = scene->addChild(Node::create("bare exit"));
  add(bareExit, GAMEPLAY_PORTALOUT_TYPE, initPortalOutComponent)->call("onStart");
  EXPECT_TRUE(record(bareExit).getBool("started")) << "an exit needs no fixture";
}

}  // namespace
}  // namespace quop::testing
