// Ray casts: every fixture along a segment, nearest first, with filters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

class RayCastTest : public PhysicsTest {};

TEST_F(RayCastTest, HitsComeNearestFirstWithPointAndNormal) {
  // Made far side first, so that Box2D's own order is not the answer.
  Node* far = addBox({400, 100}, 40, 40, BodyType::Static);
  Node* sensor = addBox({300, 100}, 40, 40, BodyType::Static);
  fixture(sensor)->setSensor(true);
  Node* near = addBox({200, 100}, 40, 40, BodyType::Static);
  addBox({300, 300}, 40, 40, BodyType::Static);  // off the ray
  auto hits = physicsWorld().rayCast({100, 100}, {500, 100});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].fixture.get(), fixture(near));
  EXPECT_EQ(hits[1].fixture.get(), fixture(sensor));
  EXPECT_EQ(hits[2].fixture.get(), fixture(far));
  EXPECT_NEAR(hits[0].fraction, 80.0 / 400, 1e-4);
  EXPECT_NEAR(hits[0].point.x, 180, 1e-3);
  EXPECT_NEAR(hits[0].point.y, 100, 1e-3);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-6);
  // Skipping sensors, the nearest blocker comes first.
  auto solid = physicsWorld().rayCast({500, 100}, {100, 100}, {.skipSensors = true});
  ASSERT_EQ(solid.size(), 2u);
  EXPECT_EQ(solid[0].fixture.get(), fixture(far));
  EXPECT_NEAR(solid[0].normal.x, 1, 1e-6);
}

TEST_F(RayCastTest, TheCastersOwnFixturesAreLeftOut) {
  // An enemy's rays start inside its own box, which Box2D never reports; its other
  // fixtures (a sensor reaching ahead) are skipped by the filter.
  Node* enemy = addBox({100, 100}, 40, 40, BodyType::Dynamic);
  auto* reach = enemy->gameObject()->add<Fixture>(body(enemy));
  reach->setCircle(60, {60, 0});
  reach->setSensor(true);
  Node* wall = addBox({200, 100}, 20, 200, BodyType::Static);
  auto all = physicsWorld().rayCast({100, 100}, {300, 100});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].fixture.get(), reach);
  auto others = physicsWorld().rayCast({100, 100}, {300, 100}, {.skipBody = body(enemy)});
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].fixture.get(), fixture(wall));
}

TEST_F(RayCastTest, RaysOfNoLengthOrNoNumberMeetNothing) {
  addBox({100, 100}, 40, 40, BodyType::Static);
  EXPECT_TRUE(physicsWorld().rayCast({50, 100}, {50, 100}).empty());
  LogCapture log;
  EXPECT_TRUE(physicsWorld().rayCast({std::nan(""), 100}, {150, 100}).empty());
  EXPECT_TRUE(log.contains("is not a number; it meets nothing"));
}

}  // namespace
}  // namespace quop
