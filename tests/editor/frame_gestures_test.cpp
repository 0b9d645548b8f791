// The selection frame's gestures through real pointer events: the handle under a press
// (through the object's own transform), a move snapped into the parent's frame and floored,
// Ctrl stamping at whole box steps, and the corner drags (rotate, Shift scale winning over
// Alt, Alt tiling) with their floors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/editor_handler.h"
#include "editor/grid_snap.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/transform.h"
#include "tests/editor/editor_fixture.h"

namespace quop::testing {
namespace {

constexpr double pi = std::numbers::pi;

class FrameGesturesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
  }
  // An object selected by a click on it.
  Node* selected(Vec2 at, double w = 64, double h = 64) {
    Node* n = object(*level, at, w, h, "picked");
    click(at);
    EXPECT_EQ(EditorSelection::get(), n);
    return n;
  }
  EditorHandler& frame(Node* n) { return *EditorSelection::handlerOf(*n); }
  // The screen point of a point in the object's own space.
  static Vec2 screenOf(Node* n, Vec2 local) {
    return (director().worldView() * n->worldMatrix()).apply(local);
  }
  Node* level = nullptr;
};

TEST_F(FrameGesturesTest, APressTakesTheHandleUnderItThroughTheObjectsTransform) {
  struct Row {
    double rotation, scale;
    Vec2 local;  // where the press lands, in the 100 x 60 box from (-50, -30)
    int part;
  };
  // Handles are (100 + 60) / 20 = 8 wide, inside the corners, bounds included.
  const Row rows[] = {
      {0, 1, {-49, -29}, EditorHandler::TOP_LEFT},
      {0, 1, {49, -29}, EditorHandler::TOP_RIGHT},
      {0, 1, {49, 29}, EditorHandler::BOTTOM_RIGHT},
      {0, 1, {-49, 29}, EditorHandler::BOTTOM_LEFT},
      {0, 1, {-42, -22}, EditorHandler::TOP_LEFT},
      {0, 1, {-41, -29}, EditorHandler::BODY},
      {0, 1, {0, 0}, EditorHandler::BODY},
      {pi / 2, 2, {-48, -28}, EditorHandler::TOP_LEFT},
      {pi / 2, 2, {47, 27}, EditorHandler::BOTTOM_RIGHT},
  };
  for (const Row& r : rows) {
    Node* n = selected({400, 300}, 100, 60);
    n->transform()->setRotation(r.rotation);
    n->transform()->setScale(r.scale);
    press(screenOf(n, r.local));
    EXPECT_EQ(frame(n).selection(), r.part)
        << "at " << r.local.x << ", " << r.local.y << " turned " << r.rotation;
    EXPECT_EQ(currentState(),
              r.part == EditorHandler::BODY ? int(STATE_FREE) : int(STATE_ROTATE_SCALE_OBJECT));
    release(screenOf(n, r.local));
    EXPECT_EQ(currentState(), STATE_FREE);
    EditorSelection::set(nullptr);
    LevelDesigner::destroyObject(n, level);
    steps(1);
  }
}

TEST_F(FrameGesturesTest, AMoveIsSnappedTakenIntoTheParentsFrameAndFloored) {
  Node* parent = object(*level, {10.5, 0}, 8, 8, "parent");
  Node* n = object(*parent, {89.5, 100}, 64, 64, "child");  // at 100, 100 in the world
  click({100, 100});
  ASSERT_EQ(EditorSelection::get(), n);
  // Grabbed at its origin and dragged to (150.7, 120.2) in the world: the parent's frame
  // gives (140.2, 120.2), floored.
  drag({100, 100}, {150.7, 120.2});
  EXPECT_EQ(n->position(), Vec2(140, 120));
  // Grabbed 10 to the right of its origin, which keeps that offset: with a 32 grid the 64
  // box at (150.7, 120.2) goes to x 128 (edges 118.7 and 182.7 tie) and y 96 (88.2 and
  // 152.2 tie), which the parent's frame makes (117.5, 96).
  GridSnapManager::enablePosition(true);
  GridSnapManager::setGridX(32);
  GridSnapManager::setGridY(32);
  drag({160.5, 120}, {160.7, 120.2});
  EXPECT_EQ(n->position(), Vec2(117, 96));
}

TEST_F(FrameGesturesTest, CtrlLeavesCopiesAtWholeBoxStepsAndNoneCarriesTheFrame) {
  Node* n = selected({0, 200});
  key(EventType::KeyDown, KEY_LCTRL);
  drag({0, 200}, {200, 200}, 8);
  key(EventType::KeyUp, KEY_LCTRL);
  EXPECT_EQ(n->position(), Vec2(200, 200));
  std::vector<double> copies;
  for (const auto& c : level->children())
    if (c.get() != n) {
      copies.push_back(c->position().x);
      EXPECT_EQ(framesUnder(*c), 0) << "a copy took the frame along";
      EXPECT_EQ(c->position().y, 200);
    }
  EXPECT_EQ(copies, (std::vector<double>{64, 128, 192}));
  EXPECT_EQ(framesUnder(*n), 1);
  // Without Ctrl a drag copies nothing.
  drag({200, 200}, {400, 200}, 8);
  EXPECT_EQ(level->childCount(), 4u);
}

TEST_F(FrameGesturesTest, CornerDragsRotateOrScaleWithShiftOrTileWithAltDownToTheirFloors) {
  struct Row {
    const char* what;
    std::vector<int> held;
    Vec2 startScale, drag;
    double rotation;
    Vec2 scale, drawSize;
    double boxX, boxWidth;
  };
  // A 64 x 64 picture with its 64 x 64 box from -32; angle snapping at pi / 6.
  const Row rows[] = {
      {"60 to the right turns by one step", {}, {1, 1}, {60, 0}, pi / 6, {1, 1}, {64, 64}, -32, 64},
      {"50 to the right is not a step yet", {}, {1, 1}, {50, 0}, 0, {1, 1}, {64, 64}, -32, 64},
      {"Shift: up grows", {KEY_LSHIFT}, {1, 1}, {0, -50}, 0, {1.5, 1.5}, {64, 64}, -32, 64},
      {"Shift: down shrinks to 0.1",
       {KEY_RSHIFT},
       {1, 1},
       {0, 500},
       0,
       {0.1, 0.1},
       {64, 64},
       -32,
       64},
      {"Shift keeps the scale uneven",
       {KEY_LSHIFT},
       {2, 1},
       {0, 50},
       0,
       {1.5, 0.5},
       {64, 64},
       -32,
       64},
      {"Shift wins over Alt",
       {KEY_LSHIFT, KEY_ALT},
       {1, 1},
       {0, -50},
       0,
       {1.5, 1.5},
       {64, 64},
       -32,
       64},
      {"Alt stretches about the centre", {KEY_ALT}, {1, 1}, {20, 10}, 0, {1, 1}, {84, 74}, -42, 84},
      {"Alt stops at nothing", {KEY_ALT}, {1, 1}, {-1000, 0}, 0, {1, 1}, {0, 64}, 0, 0},
  };
  GridSnapManager::enableAngle(true);
  GridSnapManager::setGridAngle(pi / 6);
  for (const Row& r : rows) {
    Node* n = level->addChild(createTileObject("empty.yaml"));
    n->setPosition({400, 300});
    n->transform()->setScale(r.startScale);
    click(screenOf(n, {0, 0}));
    ASSERT_EQ(EditorSelection::get(), n) << r.what;
    for (int k : r.held) key(EventType::KeyDown, k);
    const Vec2 corner = screenOf(n, {-31, -31});
    press(corner);
    EXPECT_EQ(currentState(), STATE_ROTATE_SCALE_OBJECT) << r.what;
    drag(corner, corner + r.drag, 5, true);
    for (int k : r.held) key(EventType::KeyUp, k);
    EXPECT_EQ(currentState(), STATE_FREE) << r.what;
    EXPECT_NEAR(n->transform()->rotation(), r.rotation, 1e-9) << r.what;
    EXPECT_NEAR(n->transform()->scale().x, r.scale.x, 1e-9) << r.what;
    EXPECT_NEAR(n->transform()->scale().y, r.scale.y, 1e-9) << r.what;
    const auto* sprite = n->gameObject()->get<Sprite>();
    EXPECT_EQ(sprite->drawSize(), r.drawSize) << r.what;
    const auto* box = n->gameObject()->get<EventReceiver>();
    EXPECT_DOUBLE_EQ(box->x, r.boxX) << r.what;
    EXPECT_DOUBLE_EQ(box->width, r.boxWidth) << r.what;
    EXPECT_DOUBLE_EQ(box->x + box->width / 2, 0) << r.what << ": the box left its centre";
    EditorSelection::set(nullptr);
    LevelDesigner::destroyObject(n, level);
    steps(1);
  }
}

}  // namespace
}  // namespace quop::testing
