// The hold switch: held by the hero from his press to its release, or by the red apple until
// it dies, it keeps a ghost platform solid, and a box falls through once it is let go; each
// begin and end tells the responder again; the gears turn in the holder's direction; its
// line is drawn for a hold switch loaded from a level file too.
#include "mechanics/hold_switch.h"

#include <allegro5/allegro.h>

#include <numbers>

#include "engine/gfx/render.h"
#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class HoldSwitchTest : public TriggerTest {
 protected:
  Table& holdRecord(Node* n) { return record(n, GAMEPLAY_HOLDSWITCH_TYPE); }
  static double rotationOf(Node* n) { return n->transform()->rotation(); }
  // Ground, the hold switch at x 700 and a ghost platform it drives, high up at x 1300; the
  // level goes through a level file. The hold switch's node.
  Node* holdSwitchLevel() {
    addGround(0, 2000, 550);
    Node* ghost = addGhostPlatform({1300, 300});
    addHoldSwitch({700, 530}, comp(ghost, GAMEPLAY_GHOSTPLATFORM_TYPE));
    EXPECT_NE(playFromFile(), nullptr);
    ghostNode = nodesWith(GAMEPLAY_GHOSTPLATFORM_TYPE)[0];
    return nodesWith(GAMEPLAY_HOLDSWITCH_TYPE)[0];
  }
  // A box let go above the platform, a second later.
  Node* boxFallenFromAbove() {
    Node* box = addBox({1300, 250}, 20, 20, BodyType::Dynamic);
    steps(60);
    return box;
  }
  static constexpr double kOnTop = 300 - 15 - 10;  // a box resting on the platform
  Node* ghostNode = nullptr;
};

TEST_F(HoldSwitchTest, TheHeroKeepsTheGhostPlatformSolidOnlyWhileHeHoldsIt) {
  Node* sw = holdSwitchLevel();
  startPlay({200, 514});
  EXPECT_GT(boxFallenFromAbove()->position().y, kOnTop + 100) << "a ghost at first";
  ASSERT_GE(stepsUntil([&] { return hero->position().x > 685; }, 200), 0);
  press();
  EXPECT_EQ(heroState(), "holdswitch");
  EXPECT_TRUE(holdRecord(sw).getBool("state"));
  Node* box = boxFallenFromAbove();
  EXPECT_NEAR(box->position().y, kOnTop, 2) << "solid while held";
  steps(120);
  EXPECT_EQ(heroState(), "holdswitch") << "he holds on as long as the button";
  letGo();
  EXPECT_EQ(heroState(), "walk");
  EXPECT_FALSE(holdRecord(sw).getBool("state"));
  steps(60);
  EXPECT_GT(box->position().y, kOnTop + 100) << "let go: the box falls through";
}

TEST_F(HoldSwitchTest, TheRedAppleHoldsItUntilItDies) {
  Node* sw = holdSwitchLevel();
  Node* apple = addRedApple(550, 550);
  visit(*scene, "onPreStart");
  visit(*scene, "onStart");
  auto applePawn = get_pawn(apple->gameObject());
  ASSERT_TRUE(applePawn);
  ASSERT_GE(stepsUntil([&] { return holdRecord(sw).getBool("state"); }, 300), 0);
  EXPECT_EQ(applePawn->getState().asText(), "holdswitch");
  Node* box = boxFallenFromAbove();
  EXPECT_NEAR(box->position().y, kOnTop, 2) << "solid while the apple holds it";
  pawn_die(applePawn);
  steps(1);
  EXPECT_FALSE(holdRecord(sw).getBool("state")) << "let go at its death";
  steps(60);
  EXPECT_GT(box->position().y, kOnTop + 100) << "a ghost again: the box falls through";
}

TEST_F(HoldSwitchTest, EachBeginAndEndTellsTheResponderAndTheGearsTurnWhileHeld) {
  Node* sw = addHoldSwitch({300, 300}, addRecordingResponder());
  comp(sw, GAMEPLAY_HOLDSWITCH_TYPE)->call("onStart");
  Node* gear1 = sw->child(0);
  Node* gear2 = sw->child(1);
  const double gear2Speed = 2 * std::numbers::pi / 0.8;
  EXPECT_NEAR(holdRecord(sw).getNumber("speed2"), gear2Speed, 1e-12);
  steps(10);
  EXPECT_EQ(rotationOf(gear1), 0) << "still until held";

  callByName("beginHoldSwitch", {Value(sw->gameObject()), Value(1)});
  EXPECT_EQ(told(), (std::vector<std::string>{"on"}));
  EXPECT_EQ(rotationOf(gear2), 0);
  steps(30);
  EXPECT_NEAR(rotationOf(gear1), 30 * 4 / 60.0, 1e-9);
  EXPECT_NEAR(rotationOf(gear2), 30 * gear2Speed / 60.0, 1e-9);

  // Taken again the other way: told again, gear 2 from pi, gear 1 on from where it was.
  callByName("beginHoldSwitch", {Value(sw->gameObject()), Value(-1)});
  EXPECT_EQ(told(), (std::vector<std::string>{"on", "on"}));
  EXPECT_NEAR(rotationOf(gear2), std::numbers::pi, 1e-12);
  steps(15);
  EXPECT_NEAR(rotationOf(gear1), 2 - 1, 1e-9);
  EXPECT_NEAR(rotationOf(gear2), std::numbers::pi - 15 * gear2Speed / 60.0, 1e-9);

  callByName("endHoldSwitch", {Value(sw->gameObject())});
  callByName("endHoldSwitch", {Value(sw->gameObject())});  // not held: told all the same
  EXPECT_EQ(told(), (std::vector<std::string>{"on", "on", "off", "off"}));
  double stoppedAt = rotationOf(gear1);
  steps(20);
  EXPECT_EQ(rotationOf(gear1), stoppedAt) << "the gears stop where they are";

  // Play starting anew puts it back at rest, turning forward.
  holdRecord(sw).set("state", true);
  comp(sw, GAMEPLAY_HOLDSWITCH_TYPE)->call("onStart");
  EXPECT_FALSE(holdRecord(sw).getBool("state"));
  EXPECT_EQ(holdRecord(sw).getNumber("direction"), 1);
}

TEST_F(HoldSwitchTest, ALoadedHoldSwitchDrawsItsLineWithTheLastPartialDot) {
  // The responder 56 below: each of the two runs down is 28 long, one whole dot (16) and
  // 12 px of the next, a part that the switch would drop (it draws parts over 12.8).
  Node* target = scene->addChild(Node::create("responder"));
  target->setPosition({300, 356});
  addHoldSwitch({300, 300}, addUserComponent(*target->gameObject(), GAMEPLAY_HITTRIGGER_TYPE));
  Node* sw = nodesWith(GAMEPLAY_HOLDSWITCH_TYPE)[0];
  sw->removeChild(sw->child(1));  // gear art out of the way
  sw->removeChild(sw->child(0));
  sw->gameObject()->get<Sprite>()->setColor({1, 1, 1, 0});
  holdRecord(sw).set("state", true);
  ASSERT_NE(playFromFile(), nullptr);
  ensureAllegro();
  ALLEGRO_BITMAP* screen = al_create_bitmap(1024, 768);
  {
    RenderContext ctx(screen);
    director().render(ctx);
  }
  unsigned char r, g, b;
  al_unmap_rgb(al_get_pixel(screen, 308, 300 + 16 + 8), &r, &g, &b);
  EXPECT_GT(r, 200) << "the part of the first run's last dot, lit: it is held";
  al_destroy_bitmap(screen);
}

}  // namespace
}  // namespace quop::testing
