// The auto flip board: spinning from the start or from its first trigger, always on from the
// angle where it stands, stopping where it is, never wrapping its angle.
#include "mechanics/auto_flip_board.h"

#include "core/helpers.h"
#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class AutoFlipBoardTest : public TriggerTest {
 protected:
  Node* addBoard(double startDegrees, bool needTrigger) {
    Node* n = addBox({300, 300}, 160, 20, BodyType::Kinematic);
    n->transform()->setRotation(degree2Rad(startDegrees));
    add(n, GAMEPLAY_AUTOFLIPBOARD_TYPE, initAutoFlipboardComponent)
        ->extraData()
        ->set("needTrigger", needTrigger);
    board = comp(n, GAMEPLAY_AUTOFLIPBOARD_TYPE);
    return n;
  }
  static double degrees(Node* n) { return rad2Degree(n->transform()->rotation()); }
  UserComponent* board = nullptr;
};

TEST_F(AutoFlipBoardTest, ItSpinsFromTheStartOrFromItsFirstTrigger) {
  for (bool needTrigger : {false, true}) {
    SCOPED_TRACE(needTrigger ? "waits for its trigger" : "spins from the start");
    Node* n = addBoard(30, needTrigger);
    steps(30);
    EXPECT_NEAR(degrees(n), 30, 1e-9) << "nothing before the start";
    visit(*n, "onStart");
    steps(60);
    EXPECT_NEAR(degrees(n), needTrigger ? 30 : 30 + 36, 1e-6);
    n->release();
    steps(1);
  }
}

TEST_F(AutoFlipBoardTest, EachSpinGoesOnFromWhereTheBoardStands) {
  Node* n = addBoard(0, true);
  visit(*n, "onStart");
  board->call("onTriggerOn");
  steps(150);
  EXPECT_NEAR(degrees(n), 90, 1e-6);
  board->call("onTriggerOff");
  steps(60);
  EXPECT_NEAR(degrees(n), 90, 1e-6) << "stopped where it was";
  board->call("onTriggerOn");
  steps(1);
  EXPECT_NEAR(degrees(n), 90 + 36.0 / 60, 1e-6) << "no jump";
  steps(29);
  board->call("onTriggerOn");  // again while spinning: the count restarts, no jump
  EXPECT_NEAR(degrees(n), 108, 1e-6);
  steps(1);
  EXPECT_NEAR(degrees(n), 108 + 36.0 / 60, 1e-6);
  record(n, GAMEPLAY_AUTOFLIPBOARD_TYPE).set("speed", 360);
  steps(119);
  EXPECT_NEAR(degrees(n), 108 + 2 * 360, 1e-6) << "two turns on, the angle not wrapped";
}

}  // namespace
}  // namespace quop::testing
