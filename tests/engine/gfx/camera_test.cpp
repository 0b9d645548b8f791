// The camera's view transforms: root scale ratio, level-mapping mode, zoom about the middle
// of the view, screen and world conversions, and culling of world boxes.
#include "engine/gfx/camera.h"

#include <gtest/gtest.h>

#include "engine/gfx/display_metrics.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/services/device.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Checks the view transforms against points worked out by hand. camera() puts a Camera on a new
// node and gives that node to the director, which owns it from then on; the returned pointer is
// for use while the node is still the director's camera. The director's conversions draw on both
// this camera and displayMetrics(), so a test sets the metrics before it converts points.
class CameraTest : public EngineTest {
 protected:
  Camera* camera(double w, double h, Vec2 at) {
    auto n = Node::create("camera");
    n->setPosition(at);
    auto* c = n->gameObject()->add<Camera>(w, h);
    director().setCameraNode(std::move(n));
    return c;
  }
};

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST_F(CameraTest, WorldToScreenFollowsTheCameraAndTheRootScaleRatio) {
  struct Case {
    double s;
    bool levelMapping;
    Vec2 camera, world, screen;
  };
  // The ratio scales the world point but not the camera's position: 400 * 2 - 300 = 500. With
  // level mapping on, the ratio is left out: 400 - 300 = 100.
  for (Case c : {Case{1, false, {0, 0}, {100, 50}, {100, 50}},
                 Case{1, false, {300, -20}, {400, 0}, {100, 20}},
                 Case{2, false, {300, 0}, {400, 10}, {500, 20}},
                 Case{2, true, {300, 0}, {400, 10}, {100, 10}}}) {
    displayMetrics().setRootScaleRatio(c.s);
    displayMetrics().setLevelMapping(c.levelMapping);
    camera(1024, 768, c.camera);
    expectNear(director().worldToScreen(c.world), c.screen);
    expectNear(director().screenToWorld(c.screen), c.world);
  }
}

TEST_F(CameraTest, ZoomWorksAboutTheMiddleOfTheView) {
  Camera* c = camera(1000, 800, {0, 0});
  c->setZoom(0.5);
  EXPECT_DOUBLE_EQ(c->zoom(), 0.5);
  Affine v = c->worldView();
  expectNear(v.apply({500, 400}), {500, 400});
  // Distances from the middle (500, 400) are halved, so the corner lands at (250, 200).
  expectNear(v.apply({0, 0}), {250, 200});
  // At zoom 0.5 the view spans 1000 / 0.5 = 2000 world units about x = 500, hence -500 to 1500.
  Box seen = c->visibleWorld();
  EXPECT_DOUBLE_EQ(seen.x1, -500);
  EXPECT_DOUBLE_EQ(seen.x2, 1500);
  EXPECT_DOUBLE_EQ(seen.y2, 1200);
}

TEST_F(CameraTest, ATargetOfAnotherSizeIsFilled) {
  Camera* c = camera(1024, 768, {0, 0});
  Affine v = c->worldView(2048, 1536);
  expectNear(v.apply({1024, 768}), {2048, 1536});
}

TEST_F(CameraTest, CullsWorldBoxesOutsideTheView) {
  Camera* c = camera(200, 100, {1000, 500});
  struct Case {
    Box box;
    bool visible;
  };
  // The view covers x 1000 to 1200 and y 500 to 600. A box ending at 999 misses it and one ending
  // at 1001 reaches in. The last box has its corners swapped and must still count as visible.
  for (Case k : {Case{{1050, 520, 1060, 530}, true}, Case{{900, 520, 999, 530}, false},
                 Case{{900, 520, 1001, 530}, true}, Case{{1300, 500, 1400, 600}, false},
                 Case{{1100, 601, 1120, 700}, false}, Case{{1120, 530, 1110, 520}, true}}) {
    EXPECT_EQ(c->isVisible(k.box), k.visible) << k.box.x1 << "," << k.box.y1;
  }
}

TEST_F(CameraTest, HudUsesItsOwnScaleAndNoCamera) {
  displayMetrics().setHudScaleRatio(1.25);
  camera(1024, 768, {500, 500});
  expectNear(director().hudToScreen({100, 100}), {125, 125});
  expectNear(director().screenToHud({125, 125}), {100, 100});
}

TEST_F(CameraTest, BadSizesAndScalesAreRefused) {
  // A width of 0 falls back to 1024.
  Camera* c = camera(0, -5, {0, 0});
  EXPECT_EQ(c->width(), 1024);
  displayMetrics().setRootScaleRatio(0);
  displayMetrics().setWorldUnit(-1);
  EXPECT_EQ(displayMetrics().rootScaleRatio(), 1);
  EXPECT_EQ(displayMetrics().worldUnit(), 1);
  c->setZoom(0);
  EXPECT_EQ(c->zoom(), 1) << "a zero scale reads as no zoom";
}

TEST_F(CameraTest, DeviceQueriesAnswerUntilTheCoreSetsTheMetrics) {
  device().set("rootScaleRatio", "2");
  device().set("levelMapping", "1");
  EXPECT_EQ(displayMetrics().rootScaleRatio(), 2);
  EXPECT_TRUE(displayMetrics().levelMapping());
  // A set value wins although the device still answers "2" and "1". Setting false counts as set
  // too, so it must not be taken for "no value yet".
  displayMetrics().setRootScaleRatio(3);
  displayMetrics().setLevelMapping(false);
  EXPECT_EQ(displayMetrics().rootScaleRatio(), 3);
  EXPECT_FALSE(displayMetrics().levelMapping());
}

}  // namespace
}  // namespace quop
