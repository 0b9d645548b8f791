// The follow camera with a hero placed by hand before every update: look-ahead, dead band,
// the multiplier's rules, the bounds, and the cap that lets it settle.
#include <gtest/gtest.h>

#include <cmath>

#include "actor/actor_record.h"
#include "core/display.h"
#include "engine/base/time.h"
#include "level/arbiter_state.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

class FollowCameraTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    level = Node::create("level");
    hero = level->addChild(Node::create("hero"));
    heroComp = addUserComponent(*hero->gameObject(), GAMEPLAY_PLAYER_TYPE);
    arbiter::state().tryoutPlayer = hero;
    spring = cameraSpring(*cameraNode);
  }
  // One update with the hero at `at` moving at vx.
  Vec2 update(Vec2 at, double vx = 0) {
    hero->setPosition(at);
    actor::writeVec(*heroComp->extraData(), "velocity", {vx, 0});
    updateCameraSpring(*spring);
    return cameraNode->position();
  }
  void placeCamera(Vec2 p) {
    cameraNode->setPosition(p);
    resetCamera(*cameraNode);
  }
  double multiplier() const { return spring->extraData()->getNumber("cameraMultiplier"); }
  Vec2 stored() const { return actor::readVec(*spring->extraData(), "currentPosition"); }
  static TablePtr bounds(double l, double t, double r, double b) {
    auto rec = Table::make();
    rec->set("l", l);
    rec->set("t", t);
    rec->set("r", r);
    rec->set("b", b);
    return rec;
  }

  std::unique_ptr<Node> level;
  Node* hero = nullptr;
  UserComponent* heroComp = nullptr;
  UserComponent* spring = nullptr;
};

TEST_F(FollowCameraTest, AfterAResetItWaitsThenClosesInFasterEveryUpdateItTrails) {
  placeCamera({0, -300});
  // The hero stands 100 to the right of the middle of the view.
  EXPECT_EQ(update({612, 84}), (Vec2{0, -300}));
  EXPECT_DOUBLE_EQ(multiplier(), FIXED_UPDATE_INTERVAL);
  update({612, 84});
  EXPECT_DOUBLE_EQ(stored().x, 100 * FIXED_UPDATE_INTERVAL * FIXED_UPDATE_INTERVAL);
  EXPECT_DOUBLE_EQ(multiplier(), 2 * FIXED_UPDATE_INTERVAL);
}

TEST_F(FollowCameraTest, EdgeCasesOfTheMultiplierTheLookAheadAndTheDeadBand) {
  struct Step {
    Vec2 hero;
    double vx;
    double multiplierAfter;
    double storedX, storedY;
  };
  struct Case {
    const char* what;
    Vec2 camera;
    double multiplier;
    double lastVx;
    std::vector<Step> steps;
  };
  const double dt = FIXED_UPDATE_INTERVAL;
  const std::vector<Case> cases = {
      // Setting off at 200 right after a reset: the multiplier jumps to 0.5 in that update,
      // and the aim is one second ahead: x += (200 - 0) x dt x 0.5.
      {"sets off", {0, 0}, 0, 0, {{{512, 384}, 200, 0.5 + dt, 200 * dt * 0.5, 0}}},
      // A change of exactly 100 keeps the multiplier (and it grows as the camera trails).
      {"change of 100", {0, 0}, 2, 100, {{{512, 384}, 200, 2 + dt, 200 * dt * 2, 0}}},
      // A lag of exactly 1 unit does not grow it.
      {"lag of 1", {0, 0}, 0, 0, {{{513, 384}, 0, 0, 0, 0}}},
      // A vertical offset of exactly 76.8 does not move the camera; more is followed at once.
      {"dead band",
       {0, 0},
       0,
       0,
       {{{512, 384 - 76.8}, 0, 0, 0, 0}, {{512, 384 - 100}, 0, 0, 0, -100 + 76.8}}},
      {"falls", {0, -500}, 0, 0, {{{512, 0}, 0, 0, 0, -384 - 76.8}}},
  };
  for (const auto& c : cases) {
    placeCamera(c.camera);
    spring->extraData()->set("cameraMultiplier", c.multiplier);
    spring->extraData()->set("lastVelocityX", c.lastVx);
    for (const auto& s : c.steps) {
      update(s.hero, s.vx);
      EXPECT_NEAR(multiplier(), s.multiplierAfter, 1e-12) << c.what;
      EXPECT_NEAR(stored().x, s.storedX, 1e-9) << c.what;
      EXPECT_NEAR(stored().y, s.storedY, 1e-9) << c.what;
      EXPECT_EQ(cameraNode->position(), (Vec2{std::floor(s.storedX), std::floor(s.storedY)}))
          << c.what;
    }
  }
}

TEST_F(FollowCameraTest, WholeNumberPositionsAreTakenDownwards) {
  placeCamera({0, 0});
  spring->extraData()->set("currentPosition", actor::makeVec({-0.5, -0.5}));
  update({511.5, 383.5});
  EXPECT_EQ(stored(), (Vec2{-0.5, -0.5}));
  EXPECT_EQ(cameraNode->position(), (Vec2{-1, -1}));
}

TEST_F(FollowCameraTest, BoundsKeepTheViewInsideAndTheNarrowCaseFavoursRightAndTop) {
  struct Case {
    const char* what;
    TablePtr bounds;
    Vec2 hero;
    Vec2 expected;
  };
  const std::vector<Case> cases = {
      {"left", bounds(0, 0, 3000, 1500), {-2000, 384}, {0, 0}},
      {"right", bounds(0, 0, 3000, 1500), {9000, 384}, {3000 - 1024, 0}},
      // The dead band holds the hero 76.8 below the middle of the view.
      {"sinks", bounds(0, 0, 3000, 1500), {512, 600}, {0, 139}},
      {"top", bounds(0, 0, 3000, 1500), {512, -900}, {0, 0}},
      {"bottom", bounds(0, 0, 3000, 1500), {512, 9000}, {0, 1500 - 768}},
      // Narrower than the view: x takes the right rule, y the top rule, else the bottom rule.
      {"narrow x", bounds(100, 0, 600, 1500), {1000, 384}, {600 - 1024, 0}},
      {"narrow x from the left", bounds(100, 0, 600, 1500), {0, 384}, {100, 0}},
      {"narrow y from above", bounds(0, 100, 3000, 500), {512, 0}, {0, 100}},
      {"narrow y from below", bounds(0, 100, 3000, 500), {512, 3000}, {0, 500 - 768}},
      // Without bounds the camera goes anywhere but below the lowest view.
      {"unbounded", nullptr, {-5000, 9000}, {0, displayConstants().GAME_LOWER_BOUNDARY - 768.0}},
  };
  for (const auto& c : cases) {
    placeCamera({0, 0});
    spring->extraData()->set("cameraMultiplier", cameraMultiplierCap());
    setCameraBounds(c.bounds, *cameraNode);
    Vec2 p = update(c.hero);
    if (std::string(c.what) == "unbounded") {
      EXPECT_EQ(p.y, c.expected.y) << c.what;
      EXPECT_LT(p.x, -4000) << c.what;
    } else {
      EXPECT_EQ(p, c.expected) << c.what;
    }
  }
}

TEST_F(FollowCameraTest, HeldAtABoundTheMultiplierStopsAtItsCapAndTheCameraSettlesAfterwards) {
  setCameraBounds(bounds(0, 0, 2000, 768), *cameraNode);
  placeCamera({0, 0});
  for (int i = 0; i < 60 * 600; ++i) update({3000, 384}, 0);  // ten minutes against the bound
  EXPECT_EQ(cameraNode->position().x, 2000 - 1024);
  EXPECT_DOUBLE_EQ(multiplier(), cameraMultiplierCap());
  // Bounds gone, the hero elsewhere: the camera closes in without swinging past him.
  setCameraBounds(nullptr, *cameraNode);
  double target = 5000 - 512;
  double previousGap = target - stored().x;
  for (int i = 0; i < 600; ++i) {
    update({5000, 384}, 0);
    double gap = target - stored().x;
    ASSERT_GE(gap, -1e-9) << "overshot at update " << i;
    ASSERT_LE(gap, previousGap + 1e-9) << "drew away at update " << i;
    previousGap = gap;
  }
  EXPECT_NEAR(stored().x, target, 1e-6);
}

TEST_F(FollowCameraTest, PausedOrWithoutAHeroItLeavesTheCameraWhereOthersPutIt) {
  placeCamera({10, -20});
  pauseCamera(*cameraNode, true);
  cameraNode->setPosition({70, 80});
  update({5000, 5000}, 300);
  EXPECT_EQ(cameraNode->position(), (Vec2{70, 80}));
  EXPECT_EQ(stored(), (Vec2{10, -20}));
  EXPECT_EQ(multiplier(), 0);
  pauseCamera(*cameraNode, false);
  arbiter::state().tryoutPlayer.reset();
  updateCameraSpring(*spring);
  EXPECT_EQ(cameraNode->position(), (Vec2{70, 80}));
  // Unpaused with a hero, it starts from its stored position, not from the node's.
  arbiter::state().tryoutPlayer = hero;
  update({522, 364}, 0);
  EXPECT_EQ(cameraNode->position(), (Vec2{10, -20}));
}

}  // namespace
}  // namespace quop::testing
