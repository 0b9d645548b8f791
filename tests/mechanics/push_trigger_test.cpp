// The push plate: a box that lands on it turns its responder on, and only landing again
// after the re-arm time turns it off; each press slides it a quarter second whatever the
// designer's press time, from its designer's state; what it ignores.
#include "mechanics/push_trigger.h"

#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class PushPlateTest : public TriggerTest {
 protected:
  Table& plate(Node* n) { return record(n, GAMEPLAY_PUSHTRIGGER_TYPE); }
  Node* addPushPlate(UserComponent* responder, double top = 300) {
    return addPlate(500, top, GAMEPLAY_PUSHTRIGGER_TYPE, responder);
  }

  // Steps of one press, counted as the plate counts them.
  static int pressSteps() { return stepsToPass(0, 1, 0.25); }
};

TEST_F(PushPlateTest, ABoxLandingOnItTurnsTheDoorOnAndLandingAgainTurnsItOff) {
  addGround(0, 1000, 400);
  Node* door = addDoor(800, 400);
  addPlate(500, 330, GAMEPLAY_PUSHTRIGGER_TYPE, comp(door, GAMEPLAY_DOOR_TYPE));
  ASSERT_NE(playFromFile(), nullptr);
  Node* p = nodesWith(GAMEPLAY_PUSHTRIGGER_TYPE)[0];
  door = nodesWith(GAMEPLAY_DOOR_TYPE)[0];
  visit(*scene, "onStart");
  steps(20);  // past its re-arm time
  Node* box = addBox({500, 250}, 30, 30, BodyType::Dynamic);
  ASSERT_GE(stepsUntil([&] { return plate(p).getBool("state"); }, 120), 0);
  EXPECT_EQ(record(door, GAMEPLAY_DOOR_TYPE).getNumber("direction"), -1) << "told to open";
  EXPECT_GT(p->position().y, 340 + 40) << "slid down";
  steps(120);
  EXPECT_TRUE(plate(p).getBool("state")) << "a box at rest presses it once";
  // Lifted off and dropped again.
  box->setPosition({500, 200});
  ASSERT_GE(stepsUntil([&] { return !plate(p).getBool("state"); }, 120), 0);
  EXPECT_EQ(record(door, GAMEPLAY_DOOR_TYPE).getNumber("direction"), 1) << "told to shut";
  EXPECT_LT(p->position().y, 340 + 10) << "slid back up";
}

TEST_F(PushPlateTest, EachPressSlidesItAQuarterSecondAndTogglesIt) {
  for (bool placedOn : {false, true}) {
    SCOPED_TRACE(placedOn ? "placed on" : "placed off");
    Node* p = addPushPlate(addRecordingResponder());
    plate(p).set("state", placedOn);
    plate(p).set("animationTime", 3.0);  // replaced at the start
    visit(*p, "onStart");
    Vec2 off = actor::readVec(plate(p), "offPosition"), on = actor::readVec(plate(p), "onPosition");
    EXPECT_NEAR(on.y - off.y, 50, 1e-9);
    EXPECT_NEAR((placedOn ? on : off).y, 310, 1e-9) << "it stands at its state's place";
    Node* box = addBox({500, 250}, 20, 20, BodyType::Static);
    touchPlate(p, box, {0, -1});
    EXPECT_FALSE(plate(p).getBool("moving")) << "not in its first 0.2 s";
    steps(13);
    LogCapture log;
    touchPlate(p, box, {0, -1});
    EXPECT_TRUE(plate(p).getBool("moving"));
    EXPECT_TRUE(log.contains("selfWorldNormal.x: 0 y: 1"));
    EXPECT_TRUE(log.contains("Contact normal.x: 0 y: -1"));
    steps(pressSteps() / 2);
    double mid = p->position().y;
    EXPECT_GT(mid, 270);
    EXPECT_LT(mid, 350);
    touchPlate(p, box, {0, -1});  // while moving: ignored
    steps(pressSteps() - pressSteps() / 2 - 1);
    EXPECT_TRUE(told().empty());
    steps(1);
    EXPECT_EQ(told(), (std::vector<std::string>{placedOn ? "off" : "on"}));
    EXPECT_EQ(plate(p).getBool("state"), !placedOn);
    EXPECT_NEAR(p->position().y, (placedOn ? off : on).y, 50.0 / 15 + 1e-6)
        << "near its new place (the last step does not move it)";
    // Re-armed only 0.2 s after the press ended.
    steps(6);
    touchPlate(p, box, {0, -1});
    EXPECT_FALSE(plate(p).getBool("moving"));
    steps(7);
    touchPlate(p, box, {1, 0});
    EXPECT_FALSE(plate(p).getBool("moving")) << "a touch at its side";
    touchPlate(p, box, {0, -1});
    EXPECT_TRUE(plate(p).getBool("moving"));
    steps(pressSteps());
    EXPECT_EQ(told().back(), placedOn ? "on" : "off");
    emptyLevel();
    forgetTold();
  }
}

}  // namespace
}  // namespace quop::testing
