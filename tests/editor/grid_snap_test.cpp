// Grid and angle snapping: the worked examples of the snapped box, the summed rotation steps
// and the grid drawn from the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>

#include "editor/grid_snap.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

constexpr double pi = std::numbers::pi;

class GridSnapTest : public EngineTest {};

TEST_F(GridSnapTest, TheNearerEdgeGoesBackOntoTheGridLineAtOrBeforeIt) {
  struct Row {
    double grid;
    std::optional<double> size;  // width and height alike; none: unknown
    double at, snapped;
  };
  const Row rows[] = {
      {32, 64, 100, 96},            // edges 68 and 132 tie at 4: the right edge goes to 128
      {32, 64, -10, -32},           // -42 and 22 tie at 22 (floored remainder): right edge to 0
      {32, 50, 100, 89},            // 11 against 29: the left edge goes to 64
      {32, 50, 110, 103},           // 21 against 7: the right edge goes to 128
      {32, std::nullopt, 100, 96},  // an unknown size snaps as 64
      {16, 20, 8, 6},               // edges -2 and 18: 14 against 2, the right edge to 16
      {4, 64, 33.5, 32},            // 1.5 against 1.5: a tie, right edge to 64
  };
  GridSnapManager::enablePosition(true);
  for (const Row& r : rows) {
    GridSnapManager::setGridX(r.grid);
    GridSnapManager::setGridY(r.grid);
    const Vec2 p = GridSnapManager::snapPosition({r.at, r.at}, r.size, r.size);
    EXPECT_DOUBLE_EQ(p.x, r.snapped) << "grid " << r.grid << " at " << r.at;
    EXPECT_DOUBLE_EQ(p.y, r.snapped) << "grid " << r.grid << " at " << r.at << " (y)";
  }
  // Each axis by its own size and spacing.
  GridSnapManager::setGridX(32);
  GridSnapManager::setGridY(16);
  const Vec2 p = GridSnapManager::snapPosition({100, 8}, 64, 20);
  EXPECT_DOUBLE_EQ(p.x, 96);
  EXPECT_DOUBLE_EQ(p.y, 6);
  // Off: the point as it came, fractions and all.
  GridSnapManager::enablePosition(false);
  const Vec2 off = GridSnapManager::snapPosition({100.25, -7.5}, 64, 64);
  EXPECT_EQ(off, Vec2(100.25, -7.5));
}

TEST_F(GridSnapTest, RotationStepsSumUntilTheyPassTheNextMultipleOfTheAngle) {
  GridSnapManager::enableAngle(true);
  GridSnapManager::setGridAngle(pi / 6);
  GridSnapManager::setSnapBaseAngle(0);
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0.3), 0);
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0.2), 0);       // 0.5: still below pi / 6
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0.1), pi / 6);  // 0.6
  GridSnapManager::setSnapBaseAngle(-0.1);
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0), -pi / 6);
  // A new drag starts from the object's rotation, whatever the last one summed to.
  GridSnapManager::setSnapBaseAngle(1.0);
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0.05), pi / 3);
  // Off: the sum itself.
  GridSnapManager::enableAngle(false);
  GridSnapManager::setSnapBaseAngle(0);
  GridSnapManager::snapAngle(0.25);
  EXPECT_DOUBLE_EQ(GridSnapManager::snapAngle(0.35), 0.6);
}

TEST_F(GridSnapTest, TheGridCoversTheViewFromTheCamerasPosition) {
  Node* camera = director().setCameraNode(Node::create("camera"));
  camera->setPosition({100, 40});
  EXPECT_TRUE(GridSnapManager::gridLines().empty()) << "no grid while position snapping is off";
  GridSnapManager::enablePosition(true);
  GridSnapManager::setGridX(32);
  GridSnapManager::setGridY(32);
  auto lines = GridSnapManager::gridLines();
  // 33 vertical lines from x 96 to 1120, running from y 32 to 800; then 25 horizontal ones.
  ASSERT_EQ(lines.size(), 33u + 25u);
  EXPECT_EQ(lines.front().from, Vec2(96, 32));
  EXPECT_EQ(lines.front().to, Vec2(96, 800));
  EXPECT_EQ(lines[32].from.x, 1120);
  EXPECT_EQ(lines[33].from, Vec2(96, 32));
  EXPECT_EQ(lines[33].to, Vec2(1120, 32));
  EXPECT_EQ(lines.back().from.y, 800);
  // Thin grey lines, every fifth one thick (160 = 5 x 32); the world's axes red.
  EXPECT_EQ(lines[0].thickness, 1);
  EXPECT_EQ(lines[2].from.x, 160);
  EXPECT_EQ(lines[2].thickness, 2);
  EXPECT_EQ(lines[2].color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  camera->setPosition({-100, -40});
  lines = GridSnapManager::gridLines();
  auto axis = std::find_if(lines.begin(), lines.end(),
                           [](const auto& l) { return l.from.x == 0 && l.to.x == 0; });
  ASSERT_NE(axis, lines.end());
  EXPECT_EQ(axis->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(axis->thickness, 2);
}

}  // namespace
}  // namespace quop
