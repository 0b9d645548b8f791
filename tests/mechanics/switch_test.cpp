// The switch: the hero's tap flips it and the door it drives lets him through; the lever's
// swing, its arrival and what the responder is told; a lever that cannot turn; the dotted
// line to the responder, in both layouts, with the state's dots, for a switch loaded from
// a level file as well; the runs of dots themselves.
#include "mechanics/switch.h"

#include <allegro5/allegro.h>

#include <array>
#include <cmath>

#include "engine/gfx/render.h"
#include "mechanics/connection_line.h"
#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

// Tests the switch from the hero's tap down to the single dots of its connection line. A toggle
// only starts the swing; the state changes and the responder is told when the lever arrives, so
// the tests step the world between the toggle and the checks. The fixture here finds the lever's
// record, calls switch functions by their registered names and works out how many steps a swing
// takes. The line tests build on it and read pixels from a rendered frame.
class SwitchTest : public TriggerTest {
 protected:
  Table& lever(Node* n) { return record(n, GAMEPLAY_SWITCH_TYPE); }
  UserComponent* leverComp(Node* n) { return comp(n, GAMEPLAY_SWITCH_TYPE); }
  static Value byName(const char* name, Value what) { return callByName(name, {what}); }
  int walkToTheDoor(bool tap);
  // Steps until the swing from `from` ends, counted as the lever counts them.
  static int swingSteps(double from, double direction, double speed) {
    double target = direction > 0 ? SWITCH_ON_ANGLE : SWITCH_OFF_ANGLE;
    int n = 0;
    for (double r = from; !(std::abs(r) > std::abs(target)); r += direction * speed / 60) ++n;
    return n;
  }
};

// Ground with a switch and, further on, the shut door it drives; the hero walks from the
// left. With `tap`, the one button is pressed and released once he touches the switch.
// The steps he then needs to pass the door, or -1.
int SwitchTest::walkToTheDoor(bool tap) {
  addGround(0, 2000, 550);
  Node* door = addDoor(800, 550);
  addSwitch({400, 530}, comp(door, GAMEPLAY_DOOR_TYPE));
  // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
  // that returns int.
  EXPECT_NE(playFromFile(), nullptr);
  Node* sw = nodesWith(GAMEPLAY_SWITCH_TYPE)[0];
  door = nodesWith(GAMEPLAY_DOOR_TYPE)[0];
  startPlay({200, 514});
  // Stops him just short of the switch's centre at 400, where his body already reaches it; the tap
  // has to come while they touch.
  EXPECT_GE(stepsUntil([&] { return hero->position().x > 385; }, 200), 0);
  if (tap) {
    press();
    letGo();
    // No step has run since the tap, so the hero's state, the moving flag and the sound must all
    // follow from the button alone.
    EXPECT_EQ(heroState(), "switch");
    EXPECT_TRUE(lever(sw).getBool("moving"));
    EXPECT_EQ(countOf(played(), "MECNIC_SWITCH_off_1"), 1u);
  }
  int passed = stepsUntil([&] { return hero->position().x > 900; }, 900);
  // Without the tap both flags stay false, so the same two lines check the switch and the door in
  // either run.
  EXPECT_EQ(lever(sw).getBool("state"), tap);
  EXPECT_EQ(record(door, GAMEPLAY_DOOR_TYPE).getBool("open"), tap);
  if (tap) {
    EXPECT_NEAR(sw->transform()->rotation(), SWITCH_ON_ANGLE, 1e-9);
  } else {
    EXPECT_LT(hero->position().x, 800) << "held up by the shut door";
  }
  return passed;
}

TEST_F(SwitchTest, TheHerosTapFlipsTheSwitchAndTheDoorItOpensLetsHimThrough) {
  EXPECT_GT(walkToTheDoor(true), 0);
}

TEST_F(SwitchTest, WithoutTheTapTheShutDoorHoldsHimUp) { EXPECT_EQ(walkToTheDoor(false), -1); }

TEST_F(SwitchTest, TheRedAppleThrowsTheLeverByWalkingIntoIt) {
  addGround(0, 2000, 550);
  Node* door = addDoor(1100, 550);
  Node* sw = addSwitch({700, 530}, comp(door, GAMEPLAY_DOOR_TYPE));
  Node* apple = addRedApple(550, 550);
  visit(*scene, "onStart");
  auto pawn = get_pawn(apple->gameObject());
  // The moving flag marks the start of the swing and the state its end, so the two waits separate
  // throwing the lever from its arrival.
  ASSERT_GE(stepsUntil([&] { return lever(sw).getBool("moving"); }, 200), 0);
  EXPECT_EQ(pawn->getState().asText(), "switch");
  ASSERT_GE(stepsUntil([&] { return lever(sw).getBool("state"); }, 120), 0);
  EXPECT_EQ(record(door, GAMEPLAY_DOOR_TYPE).getNumber("direction"), -1) << "told to open";
}

TEST_F(SwitchTest, TheLeverSwingsToItsOtherEndAndTellsTheResponderWhenItArrives) {
  const double third = SWITCH_ON_ANGLE;
  struct Case {
    const char* what;
    bool on;
    double from, speed;
    // The last two cases are one step by rule: a lever already past its end has arrived at its
    // first update, and one with no speed is put there at once.
    int steps;  // to arrive
    const char* sound;
    const char* told;
  } cases[] = {
      {"off to on", false, -third, 1, swingSteps(-third, 1, 1), "MECNIC_SWITCH_off_1", "on"},
      {"on to off (the designer's start)", true, third, 1, swingSteps(third, -1, 1),
       "MECNIC_SWITCH_on_1", "off"},
      {"twice as fast", false, -third, 2, swingSteps(-third, 1, 2), "MECNIC_SWITCH_off_1", "on"},
      {"from the middle", false, 0, 1, swingSteps(0, 1, 1), "MECNIC_SWITCH_off_1", "on"},
      {"placed beyond its end", false, 1.0, 1, 1, "MECNIC_SWITCH_off_1", "on"},
      {"a lever that cannot turn", false, -third, 0, 1, "MECNIC_SWITCH_off_1", "on"},
  };
  EXPECT_NEAR(swingSteps(-third, 1, 1) / 60.0, 2 * third, 0.02) << "pi/3 s from end to end";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = addSwitch({100, 100}, addRecordingResponder());
    // Set after the switch is built, so each case can start from an angle that does not match its
    // state.
    n->transform()->setRotation(c.from);
    lever(n).set("state", c.on);
    lever(n).set("speed", c.speed);
    LogCapture log;
    byName("toggleSwitch", Value(fixture(n)));
    EXPECT_TRUE(byName("isSwtichMoving", Value(leverComp(n))).truthy());
    EXPECT_EQ(byName("getSwitchState", Value(leverComp(n))), Value(c.on))
        << "not before it arrives";
    // Stopping one step short and then taking exactly one more pins the arrival to a single step;
    // both an early and a late report would fail.
    steps(c.steps - 1);
    EXPECT_TRUE(told().empty());
    byName("toggleSwitch", Value(fixture(n)));  // ignored while it swings
    steps(1);
    EXPECT_EQ(told(), (std::vector<std::string>{c.told}));
    EXPECT_EQ(lever(n).getBool("state"), !c.on);
    EXPECT_FALSE(lever(n).getBool("moving"));
    // The lever stops on the exact end angle even though its last step overshoots it, so errors do
    // not add up over many swings.
    EXPECT_DOUBLE_EQ(n->transform()->rotation(), c.on ? -third : third);
    EXPECT_EQ(played(), (std::vector<std::string>{c.sound})) << "one sound per swing";
    // The message is logged only for the lever without speed. It must appear once, although
    // toggleSwitch was called twice.
    EXPECT_EQ(log.count("its lever goes to the other end at once"), c.speed > 0 ? 0u : 1u);
    steps(100);
    EXPECT_EQ(told().size(), 1u) << "nothing more without a toggle";
    n->release();
    steps(1);
    forgetTold();
    // Sounds and messages pile up over the cases, and each case compares the whole list, so both
    // are emptied here.
    audio().clearRecords();
  }
}

TEST_F(SwitchTest, WithoutResponderItStillSwingsAndChangesItsState) {
  Node* n = addSwitch({100, 100});
  toggleSwitch(*fixture(n));
  steps(swingSteps(SWITCH_OFF_ANGLE, 1, 1));
  EXPECT_TRUE(getSwitchState(*leverComp(n)));
  toggleSwitch(*fixture(n));
  steps(swingSteps(SWITCH_ON_ANGLE, -1, 1));
  EXPECT_FALSE(getSwitchState(*leverComp(n)));
  EXPECT_TRUE(told().empty());

  // The function is given a fixture where it takes a component; the answer must be false and not
  // an error.
  EXPECT_EQ(byName("getSwitchState", Value(fixture(n))), Value(false)) << "not a switch component";
}

class SwitchLineTest : public SwitchTest {
 protected:
  // Renders a frame on a fresh screen: the colour at each point.
  std::vector<std::array<unsigned char, 3>> colours(std::initializer_list<Vec2> at) {
    // Allegro has to be running before a bitmap can be created.
    ensureAllegro();
    ALLEGRO_BITMAP* target = al_create_bitmap(1024, 768);
    {
      // The context lives in its own block, so it is gone, and done with the bitmap, before the
      // pixels are read.
      RenderContext ctx(target);
      director().render(ctx);
    }
    std::vector<std::array<unsigned char, 3>> out;
    for (Vec2 p : at) {
      std::array<unsigned char, 3> c{};
      al_unmap_rgb(al_get_pixel(target, static_cast<int>(p.x), static_cast<int>(p.y)), &c[0], &c[1],
                   &c[2]);
      out.push_back(c);
    }
    al_destroy_bitmap(target);
    return out;
  }
  // The three tests use ranges rather than exact colours: lit is strong in red and weak in blue,
  // dark is a middling red with more blue, and blank is pure black.
  static bool lit(const std::array<unsigned char, 3>& c) { return c[0] > 200 && c[2] < 120; }
  static bool dark(const std::array<unsigned char, 3>& c) {
    return c[0] > 80 && c[0] < 140 && c[2] > c[0];
  }
  static bool blank(const std::array<unsigned char, 3>& c) { return c[0] + c[1] + c[2] == 0; }
};

// The switch at (100, 100), its responder at (300, 500): dots (16 px) run down from the
// switch, across at half height and down again, or across, down and across.
TEST_F(SwitchLineTest, TheLineRunsInItsLayoutWithTheDotsOfTheState) {
  // Points are 8 in from the dots' corners, at the middle of a 16 px image. The vertical leg of
  // the across-first layout runs halfway between 100 and 300, at x 200, hence 208. The down-first
  // layout crosses at y 300 instead, so it misses that point but covers the other two.
  const Vec2 firstLeg{108, 236}, secondLegOfMajorY{208, 236}, farEnd{308, 452};
  struct Case {
    const char* what;
    bool majorY, on, needLine, responder, fromFile;
    Vec2 responderAt;
    std::vector<int> expected;  // per point: 1 lit, 0 dark, -1 blank
  } cases[] = {
      {"down, across, down, off", false, false, true, true, false, {300, 500}, {0, -1, 0}},
      {"the same, on", false, true, true, true, false, {300, 500}, {1, -1, 1}},
      {"across, down, across", true, true, true, true, false, {300, 500}, {-1, 1, -1}},
      {"loaded from a level file", false, true, true, true, true, {300, 500}, {1, -1, 1}},
      {"no line wanted", false, true, false, true, false, {300, 500}, {-1, -1, -1}},
      {"no responder", false, true, true, false, false, {300, 500}, {-1, -1, -1}},
      {"both ends out of view", false, true, true, true, false, {5000, 5000}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = addSwitch({100, 100}, c.responder ? addBareResponder(c.responderAt) : nullptr);
    // The responder is at 5000 and the switch is moved to 4000, so neither end lies within the
    // 1024 by 768 screen.
    if (std::string(c.what) == "both ends out of view") n->setPosition({4000, 100});
    lever(n).set("connLineMajorY", c.majorY);
    lever(n).set("state", c.on);
    lever(n).set("needConnLine", c.needLine);
    if (c.fromFile) {
      ASSERT_NE(playFromFile(), nullptr);
      n = nodesWith(GAMEPLAY_SWITCH_TYPE)[0];
      // Checked before the first frame is drawn: the lit dots expected below show that a loaded
      // switch draws its line even so.
      ASSERT_FALSE(leverComp(n)->hasRenderFunction()) << "render functions are not stored";
    }
    auto got = colours({firstLeg, secondLegOfMajorY, farEnd});
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      bool ok = c.expected[i] == 1   ? lit(got[i])
                : c.expected[i] == 0 ? dark(got[i])
                                     : blank(got[i]);
      EXPECT_TRUE(ok) << int(got[i][0]) << " " << int(got[i][1]) << " " << int(got[i][2]);
    }
    // The next case draws at the same points, so the dots of this one must not remain in the
    // scene.
    emptyLevel();
  }
}

TEST(DotRun, WholeImagesThenThePartThatIsLeft) {
  struct Case {
    const char* what;
    // A remainder is drawn only if its share of an image exceeds partialAbove. From 0 to 46, two
    // whole images leave 14 of 16, or 0.875, which passes 0.8; from 0 to 40 they leave 8, or 0.5,
    // which is dropped.
    double a, b, partialAbove;
    std::vector<DotPiece> expected;
  } cases[] = {
      {"forward, short end dropped", 0, 40, 0.8, {{0, 0, 16}, {16, 0, 16}}},
      {"forward, long end drawn", 0, 46, 0.8, {{0, 0, 16}, {16, 0, 16}, {32, 0, 14}}},
      {"forward, the hold switch's any end", 0, 40, 0, {{0, 0, 16}, {16, 0, 16}, {32, 0, 8}}},
      {"backward starts one image beyond", 100, 60, 0.8, {{100, 0, 16}, {84, 0, 16}}},
      {"backward, its end shows the image's far part",
       100,
       54,
       0.8,
       {{100, 0, 16}, {84, 0, 16}, {70, 2, 14}}},
      {"nothing to run", 50, 50, 0, {}},
      {"exactly whole", 0, 32, 0, {{0, 0, 16}, {16, 0, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each piece has a place, an offset into the image and a length. Backward from 100 to 54, the
    // last 14 start at 84 - 14 = 70, and the image is cut from 16 - 14 = 2 so the pattern joins
    // up.
    std::vector<DotPiece> got = dotRun(c.a, c.b, 16, c.partialAbove);
    // The sizes must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].at, c.expected[i].at, 1e-9) << i;
      EXPECT_NEAR(got[i].from, c.expected[i].from, 1e-9) << i;
      EXPECT_NEAR(got[i].length, c.expected[i].length, 1e-9) << i;
    }
  }
  // A length of 1e12 would need over sixty billion pieces, so the run is refused as a whole rather
  // than cut short.
  EXPECT_TRUE(dotRun(0, 1e12, 16, 0).empty()) << "no run of a billion images";
  EXPECT_TRUE(dotRun(0, 40, 0, 0).empty()) << "no image";
}

}  // namespace
}  // namespace quop::testing
