// The thrown star: it flies off at its angle from straight up and falls back under gravity,
// touching nothing; the hero's goal celebration makes one per star he took.
#include "mechanics/thrown_star.h"

#include <cmath>

#include "engine/base/time.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// A star is built by hand, launched with the function registered as "throwStar", and its position
// is compared with a motion the test sums for itself. The prediction uses the engine's own step
// length and order of operations, so it can demand agreement to 1e-6 rather than a rough arc. The
// second test predicts from the velocity stored in the component's record, then lets the loaded
// copy fly the same number of steps.
class ThrownStarTest : public MechanicsTest {
 protected:
  Node* makeThrownStar(Vec2 at) {
    Node* n = scene->addChild(Node::create("thrown"));
    n->setPosition(at);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/Item/star.yaml");
    callByName("initThrowStarComponent",
               {Value(addUserComponent(*n->gameObject(), GAMEPLAY_THROW_STAR_TYPE))});
    return n;
  }
};

TEST_F(ThrownStarTest, ItRisesAlongItsAngleAndFallsForGood) {
  struct Case {
    double angle, speed;
  } cases[] = {{0, 700}, {30, 700}, {-15, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Node* n = makeThrownStar({500, 400});
    callByName("throwStar", {Value(n->gameObject()), Value(c.angle), Value(c.speed)});
    // The angle is measured from straight up and y grows downwards, so sine gives x and minus
    // cosine gives y: 30 degrees at 700 starts at about (350, -606).
    double a = c.angle * M_PI / 180;
    Vec2 v{c.speed * std::sin(a), -c.speed * std::cos(a)};
    // The same motion summed step by step: gravity first, then the move.
    Vec2 expected{500, 400};
    int apex = 0;
    double top = 400;
    for (int i = 1; i <= 150; ++i) {
      // Moving before adding gravity would already be off by 1000 / 3600, about 0.28, after one
      // step.
      v.y += 1000 * FIXED_UPDATE_INTERVAL;
      expected = expected + v * FIXED_UPDATE_INTERVAL;
      steps(1);
      EXPECT_NEAR(n->position().x, expected.x, 1e-6);
      EXPECT_NEAR(n->position().y, expected.y, 1e-6);
      if (n->position().y < top) {
        top = n->position().y;
        apex = i;
      }
    }
    double rise = c.speed * std::cos(a) / 1000;  // seconds to the top
    // The top falls between steps: at angle 0 the speed reaches zero after 0.7 s, step 42, where
    // the star hardly moves, so step 41 may count as the apex.
    EXPECT_NEAR(apex * FIXED_UPDATE_INTERVAL, rise, 2 * FIXED_UPDATE_INTERVAL);
    EXPECT_GT(n->position().y, 400) << "below where it was thrown from after 2.5 s";
    n->release();
    steps(1);
  }
}

TEST_F(ThrownStarTest, ALevelSavedWhileAStarFliesKeepsItFlyingOnItsCourse) {
  Node* n = makeThrownStar({500, 400});
  callByName("throwStar", {Value(n->gameObject()), Value(20), Value(600)});
  steps(10);
  // Where the star goes next when nothing is saved.
  Table& v = *comp(n, GAMEPLAY_THROW_STAR_TYPE)->extraData()->getTable("velocity");
  // Copied ten steps into the flight, so the prediction starts from the state that is saved.
  Vec2 velocity{v.getNumber("x"), v.getNumber("y")};
  Vec2 expected = n->position();
  for (int i = 0; i < 20; ++i) {
    velocity.y += 1000 * FIXED_UPDATE_INTERVAL;
    expected = expected + velocity * FIXED_UPDATE_INTERVAL;
  }
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = level->child(0);
  UserComponent* t = comp(loaded, GAMEPLAY_THROW_STAR_TYPE);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PlutoPersist::permanents().idOf(Value(t->updateFunction())),
            GAMEPLAY_THROW_STAR_TYPE * 100 + 1);
  steps(20);
  EXPECT_NEAR(loaded->position().x, expected.x, 1e-6);
  EXPECT_NEAR(loaded->position().y, expected.y, 1e-6);
}

TEST_F(ThrownStarTest, ThrowingAnObjectWithoutAThrownStarOnlyLogs) {
  Node* n = scene->addChild(Node::create());
  LogCapture log;
  callByName("throwStar", {Value(n->gameObject()), Value(0), Value(700)});
  EXPECT_TRUE(log.contains("carries no thrown star"));
  steps(10);
  EXPECT_EQ(n->position(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace quop::testing
