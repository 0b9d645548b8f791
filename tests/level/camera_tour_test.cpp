// The camera tour: over anchors in index order and back to the first, the bounding-box tour,
// the legs' fields, the zoom, and the tap that ends it with its pending callbacks.
#include <gtest/gtest.h>

#include "core/user_data_desc.h"
#include "engine/engine.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/transform.h"
#include "level/arbiter_state.h"
#include "level/camera_tour.h"
#include "level/level_designer.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

class CameraTourTest : public LevelTest {
 protected:
  // An anchor's record as the init makes it, with its index.
  static TablePtr anchorRecord(int index) {
    auto node = Node::create();
    node->gameObject()->add<TextDrawer>();
    UserComponent* c = addUserComponent(*node->gameObject(), EDITOR_CAMERA_ANCHOR_TYPE);
    initCameraAnchorComponent(*c);
    c->extraData()->set("index", index);
    return c->extraData();
  }
  static void setParam(const TablePtr& rec, const char* key, double v) {
    rec->get(key).asInstanceOf<UserDataDesc>()->set(v);
  }
  static CameraWaypoint at(Vec2 p, TablePtr rec) { return {p, std::move(rec), Table::make()}; }

  // Steps until the camera stands exactly on `p` (at most `limit`); the steps it took.
  int stepsUntilAt(Vec2 p, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      steps(1);
      if (cameraNode->position() == p) return i;
    }
    return -1;
  }
  double zoom() const { return cameraNode->transform()->scale().x; }
};

TEST_F(CameraTourTest, ThreeAnchorsAreReachedInOrderRoundAndRoundUntilATap) {
  std::vector<std::string> trace;
  std::vector<CameraWaypoint> w = {at({0, 0}, anchorRecord(1)), at({1500, 0}, anchorRecord(2)),
                                   at({1500, 900}, anchorRecord(3))};
  startCameraTour(
      *cameraNode, w, [&] { trace.push_back("start"); }, [&] { trace.push_back("end"); });
  EXPECT_TRUE(isCameraPaused(*cameraNode));
  cameraNode->setPosition({-300, -300});
  steps(1);
  EXPECT_EQ(cameraNode->position(), (Vec2{0, 0}));  // the jump to the first waypoint
  EXPECT_TRUE(trace.empty());
  steps(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));  // one update after the jump
  // Each waypoint in turn, then the first again, and on round the loop.
  EXPECT_GT(stepsUntilAt({1500, 0}), 1);
  auto lap = [&] {
    int third = stepsUntilAt({1500, 900});
    int first = stepsUntilAt({0, 0});
    int second = stepsUntilAt({1500, 0});
    EXPECT_GT(third, 1);
    EXPECT_GT(first, 1);
    EXPECT_GT(second, 1);
    return third + first + second;
  };
  int lap1 = lap();
  EXPECT_EQ(lap(), lap1);  // every lap flies the same legs the same way
  int third = stepsUntilAt({1500, 900});
  // Half way to the third: a tap ends the tour where the loop's last leg ends.
  steps(third / 2);
  EXPECT_NE(cameraNode->position(), (Vec2{1500, 900}));
  arbiter::state().playingCameraTour = true;
  GameArbiter::quop();
  EXPECT_EQ(cameraNode->position(), (Vec2{0, 0}));
  EXPECT_EQ(zoom(), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "end"}));
  EXPECT_FALSE(isCameraPaused(*cameraNode));
  EXPECT_EQ(director().actions().count(), 0u);
}

TEST_F(CameraTourTest, ATapBeforeTheSecondUpdateStillRunsBothCallbacksInOrder) {
  for (int before : {0, 1}) {
    std::vector<std::string> trace;
    startCameraTour(
        *cameraNode, {at({300, 200}, anchorRecord(1)), at({900, 200}, anchorRecord(2))},
        [&] { trace.push_back("start"); }, [&] { trace.push_back("end"); });
    steps(before);
    director().actions().suppressAll();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "end"})) << before << " updates";
    EXPECT_EQ(cameraNode->position(), (Vec2{300, 200}));
    EXPECT_EQ(zoom(), 1);
  }
}

TEST_F(CameraTourTest, OneAnchorHoldsTheCameraThereWaitingItsIdleTimeEachLap) {
  TablePtr rec = anchorRecord(1);
  setParam(rec, "idleTime", 0.5);
  startCameraTour(
      *cameraNode, {at({400, 300}, rec)}, [] {}, [] {});
  for (int i = 0; i < 300; ++i) {
    steps(1);
    ASSERT_EQ(cameraNode->position(), (Vec2{400, 300})) << "update " << i;
  }
}

TEST_F(CameraTourTest, TheBoundingBoxTourFliesStraightAtFiveHundredUnitsASecond) {
  // Corners without anchor records: straight legs after the jump to the first.
  std::vector<CameraWaypoint> w = {{{0, 500}, nullptr, nullptr},
                                   {{0, 0}, nullptr, nullptr},
                                   {{1000, 0}, nullptr, nullptr},
                                   {{1000, 500}, nullptr, nullptr},
                                   {{0, 500}, nullptr, nullptr}};
  startCameraTour(
      *cameraNode, w, [] {}, [] {});
  steps(2);  // the jump, then the start callback
  EXPECT_EQ(cameraNode->position(), (Vec2{0, 500}));
  steps(1);  // the loop's first leg: the jump of no time to the first corner
  EXPECT_EQ(cameraNode->position(), (Vec2{0, 500}));
  // 500 units up at 500 a second: one second, 61 updates of the fixed step (the move ends
  // once more than its time has passed).
  int up = stepsUntilAt({0, 0});
  EXPECT_GE(up, 60);
  EXPECT_LE(up, 61);
  steps(30);
  EXPECT_NEAR(cameraNode->position().x, 250, 10);  // half a second along the top
  EXPECT_EQ(cameraNode->position().y, 0);
}

TEST_F(CameraTourTest, LegFieldsSpringTimeStraightLegsAndNegativeValues) {
  auto arrival = [&](double ratio, bool smooth, double idle) {
    resetEngine();
    SetUp();
    TablePtr a = anchorRecord(1), b = anchorRecord(2);
    setParam(a, "STimeRatio", ratio);
    setParam(a, "idleTime", idle);
    a->set("isSmooth", smooth);
    startCameraTour(
        *cameraNode, {at({0, 0}, a), at({1500, 0}, b)}, [] {}, [] {});
    steps(2);
    return stepsUntilAt({1500, 0}, 5000);
  };
  int spring12 = arrival(1, true, 0);      // 1500 units: spring time 1.2
  int spring06 = arrival(0.5, true, 0);    // 0.6
  int floor01 = arrival(0.05, true, 0);    // 0.06, raised to 0.1
  int floor001 = arrival(0.001, true, 0);  // also 0.1
  int straight = arrival(1, false, 0);     // 3 s at 500 a second
  int negativeIdle = arrival(1, true, -3);
  EXPECT_GT(spring12, spring06);
  EXPECT_GT(spring06, floor01);
  EXPECT_EQ(floor01, floor001);
  EXPECT_GE(straight, 180);
  EXPECT_LE(straight, 181);
  EXPECT_EQ(negativeIdle, spring12);  // a negative idle time waits nothing
}

TEST_F(CameraTourTest, AnAnchorThatNeedsScaleIsApproachedZoomingOutAndLeftZoomingIn) {
  TablePtr a = anchorRecord(1), b = anchorRecord(2);
  b->set("needScale", true);
  setParam(b, "scaleRatioOffset", 0.25);
  setParam(b, "idleTime", 0.5);
  startCameraTour(
      *cameraNode, {at({0, 0}, a), at({1000, 0}, b)}, [] {}, [] {});
  steps(2);
  double smallest = 1;
  for (int i = 0; i < 2000 && cameraNode->position() != Vec2{1000, 0}; ++i) {
    steps(1);
    smallest = std::min(smallest, zoom());
  }
  EXPECT_DOUBLE_EQ(zoom(), 1 / 1.25);  // at the anchor, zoomed out
  steps(10);                           // waiting there
  EXPECT_DOUBLE_EQ(zoom(), 1 / 1.25);
  EXPECT_EQ(cameraNode->position(), (Vec2{1000, 0}));
  int i = 0;
  while (cameraNode->position() != Vec2{0, 0} && i++ < 2000) steps(1);
  EXPECT_NEAR(zoom(), 1, 0.02);  // zoomed back in on the way home
}

TEST_F(CameraTourTest, AnchorsAreHiddenInPlayAndShowTheirIndexInTheEditor) {
  auto node = Node::create();
  auto* text = node->gameObject()->add<TextDrawer>();
  UserComponent* c = addUserComponent(*node->gameObject(), EDITOR_CAMERA_ANCHOR_TYPE);
  initCameraAnchorComponent(*c);
  c->extraData()->set("index", 7);
  EXPECT_EQ(text->fontName(), "lucida_24.yaml");
  c->runUpdate();
  EXPECT_EQ(text->text(), "7");
  EXPECT_EQ(text->alignment(), TEXT_ALIGN_CENTRE);
  for (const char* fn : {"onPreStart", "onStart"}) {
    node->setEnabled(true);
    c->call(fn);
    EXPECT_FALSE(node->enabled()) << fn;
  }
  auto other = Node::create();
  UserComponent* o = addUserComponent(*other->gameObject(), EDITOR_CAMERA_ANCHOR_TYPE);
  initCameraAnchorComponent(*o);
  o->extraData()->set("index", 3);
  EXPECT_TRUE(cameraAnchorNodeCompare(*other, *node));
  EXPECT_FALSE(cameraAnchorNodeCompare(*node, *other));
  EXPECT_FALSE(cameraAnchorNodeCompare(*node, *node));
}

TEST_F(CameraTourTest, ALoadedLevelsTourVisitsItsAnchorsByIndexAndATapStartsPlay) {
  auto root = Node::create("level");
  addGround(*root, {500, 700}, 3000, 40);
  addSpawnPoint(*root, {300, 600});
  addProbe(*root, "probe");
  // Anchors with indices 3, 1, 2 in tree order.
  const std::pair<int, Vec2> anchors[] = {{3, {2512, 384}}, {1, {512, 384}}, {2, {1512, 384}}};
  for (const auto& [index, p] : anchors) {
    Node* n = addChildAt(*root, p);
    n->gameObject()->add<TextDrawer>();
    UserComponent* c = addUserComponent(*n->gameObject(), EDITOR_CAMERA_ANCHOR_TYPE);
    initCameraAnchorComponent(*c);
    c->extraData()->set("index", index);
  }
  saveLevel(*root, "level_1-9.dat");
  std::vector<std::string> trace;
  ASSERT_TRUE(GameArbiter::loadLevel(
      1, 9, true, [&] { trace.push_back("before"); }, [&] { trace.push_back("after"); }));
  steps(1);
  EXPECT_TRUE(GameArbiter::cameratourState());
  EXPECT_FALSE(physicsWorld().enabled());
  EXPECT_EQ(probeTrace().back(), "probe onPreStart still hero not-current");
  // The anchors' centres become the views' top-left corners: 1, 2, 3 and back to 1.
  EXPECT_GT(stepsUntilAt({0, 0}), 0);
  EXPECT_GT(stepsUntilAt({1000, 0}), 0);
  EXPECT_GT(stepsUntilAt({2000, 0}), 0);
  EXPECT_GT(stepsUntilAt({0, 0}), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"before"}));
  GameArbiter::quop();
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
  EXPECT_FALSE(GameArbiter::cameratourState());
  EXPECT_TRUE(physicsWorld().enabled());
  EXPECT_EQ(probeTrace().back(), "probe onStart physics hero current");
  EXPECT_DOUBLE_EQ(GameArbiter::levelStartTime(), director().timeWithoutPause());
}

TEST_F(CameraTourTest, PausingDuringTheTourLeavesPhysicsOffWhenPlayResumes) {
  auto root = Node::create("level");
  addSpawnPoint(*root, {300, 600});
  saveLevel(*root, "level_2-2.dat");
  ASSERT_TRUE(GameArbiter::loadLevel(2, 2, true));
  steps(3);
  ASSERT_TRUE(GameArbiter::cameratourState());
  GameArbiter::pause(true);
  steps(5);
  GameArbiter::pause(false);
  EXPECT_FALSE(physicsWorld().enabled());  // still the tour: physics waits for its end
  GameArbiter::quop();
  EXPECT_TRUE(physicsWorld().enabled());
}

// A tour ended or a level reloaded while play is paused starts play only at the resume:
// the world does not run through the pause, nor stays off after it.
TEST_F(CameraTourTest, PlayStartedDuringAPauseBeginsAtTheResume) {
  auto root = Node::create("level");
  addSpawnPoint(*root, {300, 600});
  saveLevel(*root, "level_2-2.dat");
  ASSERT_TRUE(GameArbiter::loadLevel(2, 2, true));
  steps(3);
  GameArbiter::pause(true);
  director().actions().suppressAll();  // the tour ends under the pause
  EXPECT_FALSE(GameArbiter::cameratourState());
  EXPECT_FALSE(physicsWorld().enabled());
  GameArbiter::pause(false);
  EXPECT_TRUE(physicsWorld().enabled());

  GameArbiter::pause(true);
  ASSERT_TRUE(GameArbiter::reloadCurrentLevel(false));
  stepsUntilLevel();
  EXPECT_FALSE(physicsWorld().enabled());
  GameArbiter::pause(false);
  EXPECT_TRUE(physicsWorld().enabled());

  GameArbiter::pause(true);
  ASSERT_TRUE(GameArbiter::reloadCurrentLevel(true));
  stepsUntilLevel();
  ASSERT_TRUE(GameArbiter::cameratourState());
  GameArbiter::pause(false);
  EXPECT_FALSE(physicsWorld().enabled()) << "a new tour under the pause keeps it off";
}

}  // namespace
}  // namespace quop::testing
