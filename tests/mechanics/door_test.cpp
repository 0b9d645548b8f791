// The door: where it stands shut and open (its box's height along its own down), opening in
// a second and shutting in ten from wherever it is, turning back mid-way, arriving at once
// when already there, its art loaded again at each end; a door without fixture.
#include "mechanics/door.h"

#include <numbers>

#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class DoorTest : public TriggerTest {
 protected:
  UserComponent* doorComp(Node* n) { return comp(n, GAMEPLAY_DOOR_TYPE); }
  Table& door(Node* n) { return record(n, GAMEPLAY_DOOR_TYPE); }
  static Vec2 at(const Table& r, const char* key) { return actor::readVec(r, key); }
  static void expectAt(Node* n, Vec2 p) {
    EXPECT_NEAR(n->position().x, p.x, 1e-6);
    EXPECT_NEAR(n->position().y, p.y, 1e-6);
  }
};

TEST_F(DoorTest, ItStandsWhereItWasPlacedAndTravelsItsHeightAlongItsOwnDown) {
  const double quarter = std::numbers::pi / 2;
  struct Case {
    const char* what;
    bool placedOpen;
    double rotation;
    Vec2 open, shut;  // from where it stands at (500, 300), 160 high
  } cases[] = {
      {"placed shut", false, 0, {500, 140}, {500, 300}},
      {"placed open", true, 0, {500, 300}, {500, 460}},
      {"turned a quarter, placed shut", false, quarter, {660, 300}, {500, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = addDoor(500, 380);
    n->transform()->setRotation(c.rotation);
    door(n).set("open", c.placedOpen);
    doorComp(n)->call("onStart");
    expectAt(n, {500, 300});
    Vec2 open = at(door(n), "openPosition"), shut = at(door(n), "closedPosition");
    EXPECT_NEAR(open.x, c.open.x, 1e-9);
    EXPECT_NEAR(open.y, c.open.y, 1e-9);
    EXPECT_NEAR(shut.x, c.shut.x, 1e-9);
    EXPECT_NEAR(shut.y, c.shut.y, 1e-9);
    EXPECT_EQ(door(n).getNumber("progress"), c.placedOpen ? 0 : 10);
    EXPECT_EQ(door(n).getText("filename"), "data/gfx/door2.yaml");
    n->release();
    steps(1);
  }
}

TEST_F(DoorTest, ItOpensInASecondAndShutsInTenFromWhereverItIs) {
  Node* n = addDoor(500, 380);
  doorComp(n)->call("onStart");
  Vec2 shut = n->position(), open = shut - Vec2{0, 160};
  BitmapSource& art = *n->gameObject()->get<BitmapSource>();

  doorComp(n)->call("onTriggerOn");
  EXPECT_FALSE(door(n).getBool("open")) << "cleared as the opening starts";
  int opening = stepsToPass(10, -10, 0);
  EXPECT_NEAR(opening / 60.0, 1, 0.02);
  steps(opening / 2);
  expectAt(n, shut + (open - shut) * (1 - door(n).getNumber("progress") / 10));
  EXPECT_GT(n->position().y, open.y);
  EXPECT_LT(n->position().y, shut.y);
  art.load("data/gfx/trigger_door.yaml");  // to see the art loaded again at the end
  steps(opening - opening / 2 - 1);
  EXPECT_TRUE(door(n).getBool("moving"));
  steps(1);
  EXPECT_FALSE(door(n).getBool("moving"));
  EXPECT_TRUE(door(n).getBool("open"));
  expectAt(n, open);
  EXPECT_EQ(art.descFilename(), "data/gfx/door2.yaml");

  // Shutting from open takes ten seconds; turned back half-way, it opens from there.
  doorComp(n)->call("onTriggerOff");
  EXPECT_TRUE(door(n).getBool("open")) << "set as the shutting starts";
  steps(300);
  EXPECT_NEAR(door(n).getNumber("progress"), 5, 1e-9);
  doorComp(n)->call("onTriggerOn");
  int back = stepsToPass(door(n).getNumber("progress"), -10, 0);
  EXPECT_NEAR(back / 60.0, 0.5, 0.02);
  steps(back);
  expectAt(n, open);

  // Shut again, then half open when told to shut: only the rest of the ten seconds.
  doorComp(n)->call("onTriggerOff");
  steps(stepsToPass(0, 1, 10));
  expectAt(n, shut);
  doorComp(n)->call("onTriggerOn");
  steps(30);
  double half = door(n).getNumber("progress");
  EXPECT_NEAR(half, 5, 1e-9);
  doorComp(n)->call("onTriggerOff");
  int rest = stepsToPass(half, 1, 10);
  EXPECT_NEAR(rest / 60.0, 5, 0.02);
  steps(rest - 1);
  EXPECT_TRUE(door(n).getBool("moving"));
  steps(1);
  EXPECT_FALSE(door(n).getBool("open"));
  expectAt(n, shut);
}

TEST_F(DoorTest, ToldWhatItAlreadyIsItArrivesOnTheNextStep) {
  for (bool placedOpen : {true, false}) {
    SCOPED_TRACE(placedOpen ? "open, told to open" : "shut, told to shut");
    Node* n = addDoor(500, 380);
    door(n).set("open", placedOpen);
    doorComp(n)->call("onStart");
    Vec2 where = n->position();
    BitmapSource& art = *n->gameObject()->get<BitmapSource>();
    art.load("data/gfx/trigger_door.yaml");
    doorComp(n)->call(placedOpen ? "onTriggerOn" : "onTriggerOff");
    steps(1);
    EXPECT_FALSE(door(n).getBool("moving"));
    EXPECT_EQ(door(n).getBool("open"), placedOpen);
    expectAt(n, where);
    EXPECT_EQ(art.descFilename(), "data/gfx/door2.yaml") << "its art loaded again";
    n->release();
    steps(1);
  }
}

}  // namespace
}  // namespace quop::testing
