// The pressure plate: the hero steps on it and the door it drives opens, he jumps off and
// it rises and shuts the door behind him; what counts as a press; sinking, rising, and the
// repeats its timer makes; a plate placed on starts where it stands.
#include "mechanics/pressure_trigger.h"

#include <cmath>
#include <numbers>

#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class PressurePlateTest : public TriggerTest {
 protected:
  Table& plate(Node* n) { return record(n, GAMEPLAY_PRESSURETRIGGER_TYPE); }
  Node* addPlateTo(UserComponent* responder, double x = 500, double top = 300) {
    return addPlate(x, top, GAMEPLAY_PRESSURETRIGGER_TYPE, responder);
  }

  static void presolve(Node* plateNode, Node* other) {
    fixture(plateNode)->preSolve()(*fixture(plateNode), *fixture(other), {}, 0);
  }
  static void leave(Node* plateNode, Node* other) {
    fixture(plateNode)->endContact()(*fixture(plateNode), *fixture(other), {}, 0);
  }
  size_t pressers(Node* n) { return plate(n).getTable("effectiveContacts")->length(); }
  const Vec2 up{0, -1};
};

TEST_F(PressurePlateTest, TheHeroStepsOnItTheDoorOpensHeJumpsOffItRisesAndShutsTheDoor) {
  addGround(0, 450, 550);
  addGround(550, 2500, 550);
  Node* door = addDoor(1200, 550);
  // A little below the ground, so that he steps down onto it: walking over a seam flush with
  // the ground, the first touch would be at its side.
  addPlate(500, 556, GAMEPLAY_PRESSURETRIGGER_TYPE, comp(door, GAMEPLAY_DOOR_TYPE));
  ASSERT_NE(playFromFile(), nullptr);
  Node* p = nodesWith(GAMEPLAY_PRESSURETRIGGER_TYPE)[0];
  door = nodesWith(GAMEPLAY_DOOR_TYPE)[0];
  Table& doorRecord = record(door, GAMEPLAY_DOOR_TYPE);
  startPlay({200, 514});
  ASSERT_GE(stepsUntil([&] { return plate(p).getBool("state"); }, 200), 0);
  EXPECT_NEAR(p->position().y, 566 + 50, 1e-6) << "sunk by its travel";
  EXPECT_TRUE(doorRecord.getBool("moving"));
  ASSERT_GE(stepsUntil([&] { return doorRecord.getBool("open"); }, 120), 0);
  // Down in the plate's pit against its side, until he jumps out.
  ASSERT_GE(stepsUntil([&] { return heroState() == "stop" && hero->position().y > 570; }, 120), 0);
  press();
  steps(20);  // a held press: a full jump
  letGo();
  ASSERT_GE(stepsUntil([&] { return !plate(p).getBool("state"); }, 200), 0);
  EXPECT_NEAR(p->position().y, 566, 1e-6) << "back up";
  EXPECT_TRUE(doorRecord.getBool("moving")) << "shutting";
  ASSERT_GE(stepsUntil([&] { return hero->position().x > 1300; }, 300), 0)
      << "through before it has shut";
  EXPECT_NE(heroState(), "dead");
}

TEST_F(PressurePlateTest, TheHeroPressesItWhereverHisTouchBeganAndItSinksUnderHimInItsTime) {
  struct Case {
    const char* what;
    double plateTop;  // the ground's top is at 550
    Vec2 heroAt;
    bool wholeSink;  // down in one sink's time from his first touch
  } cases[] = {
      // Landing on a plate raised above the ground: left to fall after it, he would lose
      // his touch at every step of the sink, and every lost touch stops the plate.
      {"landed on, raised", 500, {505, 400}, true},
      // Walking onto a plate flush with the ground he touches its side first (and the
      // ground holds him up until he is wholly on it).
      {"walked onto, flush with the ground", 550, {300, 514}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addGround(0, 450, 550);
    addGround(550, 2500, 550);
    Node* door = addDoor(1000, 550);
    addPlate(500, c.plateTop, GAMEPLAY_PRESSURETRIGGER_TYPE, comp(door, GAMEPLAY_DOOR_TYPE));
    ASSERT_NE(playFromFile(), nullptr);
    Node* p = nodesWith(GAMEPLAY_PRESSURETRIGGER_TYPE)[0];
    startPlay(c.heroAt);
    int pressed = stepsUntil([&] { return pressers(p) > 0; }, 200);
    ASSERT_GE(pressed, 0) << "never pressed";
    int down = stepsUntil([&] { return plate(p).getBool("state"); }, 60);
    ASSERT_GE(down, 0) << "never down";
    if (c.wholeSink) {
      EXPECT_LE(down, stepsToPass(0, 4, 0.5) + 1) << "a full sink: 0.125 s";
    }
    EXPECT_NEAR(p->position().y, c.plateTop + 10 + 50, 1e-6);
    // Out of the pit a sunk flush plate leaves, and through the door it opened.
    ASSERT_GE(stepsUntil(
                  [&] {
                    if (heroState() != "stop") return hero->position().x > 1100;
                    press();
                    steps(20);
                    letGo();
                    return false;
                  },
                  300),
              0);
    freshLevel();
  }
}

TEST_F(PressurePlateTest, OnlyAContactFromAboveIsAPress) {
  const double c45 = std::sqrt(0.5);
  struct Case {
    const char* what;
    Vec2 normal;  // from the plate into the other
    bool press;
  } cases[] = {
      {"from above", {0, -1}, true},         {"within 41 degrees", {0.6, -0.8}, true},
      {"at 45 degrees", {c45, -c45}, false}, {"from the side", {1, 0}, false},
      {"from below", {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* p = addPlateTo(addRecordingResponder());
    visit(*p, "onStart");
    Node* box = addBox({500, 250}, 20, 20, BodyType::Static);
    touchPlate(p, box, c.normal);
    EXPECT_EQ(pressers(p), c.press ? 1u : 0u);
    EXPECT_EQ(plate(p).getNumber("direction"), c.press ? 1 : 0);
    fixture(box)->setSensor(true);
    touchPlate(p, box, {0, -1});
    EXPECT_EQ(pressers(p), c.press ? 1u : 0u) << "a sensor never presses";
    emptyLevel();
  }
  // Turned upside down, its up is the world's down.
  Node* p = addPlateTo(addRecordingResponder());
  p->transform()->setRotation(std::numbers::pi);
  visit(*p, "onStart");
  Node* box = addBox({500, 350}, 20, 20, BodyType::Static);
  touchPlate(p, box, {0, 1});
  EXPECT_EQ(pressers(p), 1u);
}

TEST_F(PressurePlateTest, ItSinksToOnAndRisesToOffHalfASecondAfterTheLastPresserLeft) {
  Node* p = addPlateTo(addRecordingResponder());
  Node* a = addBox({480, 250}, 20, 20, BodyType::Static);
  Node* b = addBox({520, 250}, 20, 20, BodyType::Static);
  // A presser listed by an earlier play (a level saved after a test play) holds nothing down.
  plate(p).getTable("effectiveContacts")->push(Value(a->gameObject()));
  visit(*p, "onStart");
  EXPECT_EQ(pressers(p), 0u);
  int sink = stepsToPass(0, 4, 0.5), rise = stepsToPass(0, 1, 0.5);
  EXPECT_NEAR(sink / 60.0, 0.125, 0.02);
  EXPECT_NEAR(rise / 60.0, 0.5, 0.02);
  touchPlate(p, a, up);
  touchPlate(p, b, up);
  steps(sink / 2);
  EXPECT_GT(p->position().y, 310);
  EXPECT_LT(p->position().y, 360);
  steps(sink - sink / 2);
  EXPECT_EQ(told(), (std::vector<std::string>{"on"}));
  EXPECT_NEAR(p->position().y, 360, 1e-9);
  leave(p, a);
  steps(60);
  EXPECT_TRUE(plate(p).getBool("state")) << "b still presses it";
  leave(p, b);
  EXPECT_EQ(plate(p).getNumber("direction"), 0);
  int waited = stepsUntil([&] { return plate(p).getNumber("direction") < 0; }, 100);
  EXPECT_NEAR(waited / 60.0, 0.5, 0.03) << "it stands half a second first";
  steps(rise);
  EXPECT_EQ(told(), (std::vector<std::string>{"on", "off"}));
  EXPECT_NEAR(p->position().y, 310, 1e-9);

  // At rest it sends "off" again about every half second.
  forgetTold();
  steps(180);
  EXPECT_GE(told().size(), 5u);
  EXPECT_LE(told().size(), 6u);
  for (const std::string& t : told()) EXPECT_EQ(t, "off");
}

TEST_F(PressurePlateTest, PressesAndLeavesMidWayTurnItFromWhereItIs) {
  Node* p = addPlateTo(addRecordingResponder());
  visit(*p, "onStart");
  Node* a = addBox({480, 250}, 20, 20, BodyType::Static);
  Node* side = addBox({560, 310}, 20, 20, BodyType::Static);
  int sink = stepsToPass(0, 4, 0.5);
  // Left while it sinks: it stops there, then rises and sends "off" unasked.
  touchPlate(p, a, up);
  steps(sink / 2);
  leave(p, a);
  double stoppedAt = p->position().y;
  steps(10);
  EXPECT_DOUBLE_EQ(p->position().y, stoppedAt);
  ASSERT_GE(stepsUntil([&] { return !told().empty(); }, 120), 0);
  EXPECT_EQ(told(), (std::vector<std::string>{"off"}));

  // Pressed while it rises: down again, "on" again without an "off" between.
  touchPlate(p, a, up);
  steps(sink + 1);
  leave(p, a);
  forgetTold();
  ASSERT_GE(stepsUntil([&] { return plate(p).getNumber("direction") < 0; }, 100), 0);
  steps(10);
  // Something at its side leaving pauses the rise; it takes up again after the timer.
  touchPlate(p, side, {1, 0});
  leave(p, side);
  EXPECT_EQ(plate(p).getNumber("direction"), 0);
  double paused = p->position().y;
  steps(20);
  EXPECT_DOUBLE_EQ(p->position().y, paused);
  steps(15);
  EXPECT_LT(p->position().y, paused) << "rising again";
  touchPlate(p, a, up);
  ASSERT_GE(stepsUntil([&] { return !told().empty(); }, 60), 0);
  EXPECT_EQ(told(), (std::vector<std::string>{"on"}));

  // Down, and something else lands: "on" again the next step.
  forgetTold();
  Node* b = addBox({520, 250}, 20, 20, BodyType::Static);
  touchPlate(p, b, up);
  steps(1);
  EXPECT_EQ(told(), (std::vector<std::string>{"on"}));
  // While it is held down its pre-solve keeps it there.
  presolve(p, b);
  EXPECT_EQ(plate(p).getNumber("direction"), 0) << "already on: nothing to sink";
}

TEST_F(PressurePlateTest, APlatePlacedOnStartsAtTheBottomAndRisesFromThere) {
  Node* p = addPlateTo(addRecordingResponder());
  plate(p).set("state", true);
  visit(*p, "onStart");
  EXPECT_EQ(plate(p).getNumber("progress"), 0.5);
  EXPECT_NEAR(actor::readVec(plate(p), "offPosition").y, 260, 1e-9);
  steps(30);
  EXPECT_NEAR(p->position().y, 310, 1e-9) << "where it was placed";
  std::vector<double> rising;
  for (int i = 0; i < 40 && told().empty(); ++i) {
    steps(1);
    rising.push_back(p->position().y);
  }
  EXPECT_EQ(told(), (std::vector<std::string>{"off"}));
  EXPECT_NEAR(p->position().y, 260, 1e-9);
  ASSERT_GT(rising.size(), 20u) << "a rise, not a jump";
  for (size_t i = 1; i < rising.size(); ++i) EXPECT_LE(rising[i], rising[i - 1]);
  EXPECT_GT(rising[rising.size() / 2], 261);
}

}  // namespace
}  // namespace quop::testing
