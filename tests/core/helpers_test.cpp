// Shared helpers: conversions, sensor tags, node search, numbers, spring and tiling.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/helpers.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Checks the shared helpers with small tables of worked values, with node trees built on the spot,
// and, for tiling, by reading pixels back from an off-screen bitmap. The fixture saves the
// director's view provider before a test and puts it back afterwards, since the camera test
// replaces it. TilingTest extends the same fixture and does likewise with the drawing target,
// which is shared state too. Both put things back before the engine teardown runs.
class HelpersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    view = director().worldViewProvider;
  }
  void TearDown() override {
    // View providers outlive engine resets: put the earlier one back.
    director().worldViewProvider = view;
    EngineTest::TearDown();
  }
  std::function<Affine()> view;
};

TEST_F(HelpersTest, ClampKeepsItsOrderOfTests) {
  struct Case {
    double x, min, max, expected;
  };
  // The third row has its bounds swapped and tells the order of the tests: 2 is above max 0, so
  // the result is 0. Testing min first would give 3.
  const std::vector<Case> cases = {
      {5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 3, 0, 0}, {2, 0, 3, 2}, {3, 3, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(clamp(c.x, c.min, c.max), c.expected) << c.x << " in " << c.min << ".." << c.max;
}

TEST_F(HelpersTest, AdditionalSensorsAreTheSensorTagsOnly) {
  struct Case {
    int tag;
    bool sensor;
  };
  const std::vector<Case> cases = {
      {PLAYER_SENSOR_TYPE, true},           {EXPLOSION_SENSOR_TYPE, true},
      {PLAYER_CRAWLSENSOR_TYPE, true},      {PLAYER_CRAWLHELPERSENSOR_TYPE, true},
      {PLAYER_JUMPBOTTOMSENSOR_TYPE, true}, {0, false},
      {LADDER_COLLISION_TYPE, false},       {SWITCH_COLLISION_TYPE, false},
      {PLAYER_COLLISION_TYPE, false},       {SPIKE_COLLISION_TYPE, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAdditionalSensor(c.tag), c.sensor) << c.tag;
}

TEST_F(HelpersTest, NodeSearchIsDepthFirstAndAppends) {
  constexpr int kStar = GC_USER_TYPE + 1021;
  auto root = Node::create("root");
  addUserComponent(*root->gameObject(), kStar);
  Node* a = root->addChild(Node::create("a"));
  Node* a1 = a->addChild(Node::create("a1"));
  addUserComponent(*a1->gameObject(), kStar);
  Node* b = root->addChild(Node::create("b"));
  addUserComponent(*b->gameObject(), kStar);
  root->addChild(Node::createBare("bare"));

  std::vector<Handle<Node>> found;
  getNodeWithSpecificTypeRecursively(found, *root, kStar);
  std::vector<std::string> names;
  for (auto& h : found) names.push_back(h->name());
  // A node comes before its children and a whole branch before the next sibling, so a1 precedes b.
  // The branch under a is entered although a itself has no kStar.
  EXPECT_EQ(names, (std::vector<std::string>{"root", "a1", "b"}));

  // Engine kinds too, and the list grows: a second search appends.
  getNodeWithSpecificTypeRecursively(found, *a, GC_TRANSFORM_TYPE);
  // Three earlier handles plus a and a1. The start node counts too, and both have the transform
  // that Node::create gives them.
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[3]->name(), "a");
  EXPECT_EQ(found[4]->name(), "a1");
}

TEST_F(HelpersTest, ScreenAndWorldThroughTheCamera) {
  // The view maps world to screen, so screen to world needs its inverse: 10 + 100 = 110 and 20 +
  // 50 = 70.
  director().worldViewProvider = [] { return Affine::translate(-100, -50); };
  Vec2 w = convertScreenToWorld(10, 20);
  EXPECT_EQ(w, Vec2(110, 70));
  EXPECT_EQ(convertWorldToScreen(w.x, w.y), Vec2(10, 20));

  auto root = Node::create("root");
  Node* parent = root->addChild(Node::create("parent"));
  parent->transform()->setPosition(100, 0);
  parent->transform()->setScale(2);
  Node* child = parent->addChild(Node::create("child"));
  // Undoes the parent's placement: (120 - 100) / 2 = 10 and (10 - 0) / 2 = 5.
  Vec2 local = convertWorldToParent(120, 10, *child);
  EXPECT_NEAR(local.x, 10, 1e-9);
  EXPECT_NEAR(local.y, 5, 1e-9);
  EXPECT_EQ(convertWorldToParent(3, 4, *root), Vec2(3, 4));
}

TEST_F(HelpersTest, VectorsAndAngles) {
  EXPECT_EQ(getDistance(1, 1, 4, 5), 5);
  EXPECT_EQ(getLength(3, 4), 5);
  EXPECT_EQ(interpolate(2, 6, 0.25), 3);
  EXPECT_EQ(interpolateVec2({0, 10}, {10, 20}, 0.5), Vec2(5, 15));
  EXPECT_EQ(normalize({3, 4}), Vec2(0.6, 0.8));
  // A zero vector has no direction; it comes back as zero instead of being divided by its length
  // 0.
  EXPECT_EQ(normalize({0, 0}), Vec2(0, 0));
  EXPECT_EQ(dotProduct({1, 2}, {3, 4}), 11);
  Vec2 r = rotateVec2({1, 0}, std::numbers::pi / 2);
  // Pi is rounded in a double, so the sine and cosine miss 0 by a tiny amount and need a
  // tolerance.
  EXPECT_NEAR(r.x, 0, 1e-12);
  EXPECT_NEAR(r.y, 1, 1e-12);
  Vec2 dir = convertRadianToVector(std::numbers::pi);
  EXPECT_NEAR(dir.x, -1, 1e-12);
  EXPECT_NEAR(dir.y, 0, 1e-12);
  EXPECT_NEAR(rad2Degree(std::numbers::pi), 180, 1e-12);
  EXPECT_NEAR(degree2Rad(90), std::numbers::pi / 2, 1e-12);
}

TEST_F(HelpersTest, RandomFloatsComeFromTheSeededSource) {
  rng().seed(7);
  std::vector<double> first;
  for (int i = 0; i < 200; ++i) {
    double v = randomFloat(-5, 5);
    EXPECT_GE(v, -5);
    EXPECT_LT(v, 5);
    first.push_back(v);
  }
  // The same seed must replay the same 200 values, which fails if a draw comes from another
  // source.
  rng().seed(7);
  for (double v : first) EXPECT_EQ(randomFloat(-5, 5), v);
}

TEST_F(HelpersTest, SpringClosesInWithoutOvershoot) {
  Vec2 vel{0, 0};
  EXPECT_EQ(springInterpolate({4, 4}, {4, 4}, 0.3, vel, 1.0 / 60), Vec2(4, 4));
  EXPECT_EQ(vel, Vec2(0, 0));

  for (double smooth : {0.1, 0.25, 1.0, 3.0}) {
    // x has to rise and y to fall, so the checks against passing the target point in opposite
    // directions.
    Vec2 pos{0, 500}, v{0, 0};
    const Vec2 dst{1000, -200};
    double lastGap = 1e9;
    // 3000 steps of 1/60 s are 50 s, more than 16 times the longest smooth time. v carries the
    // speed from one step to the next.
    for (int i = 0; i < 3000; ++i) {
      pos = springInterpolate(pos, dst, smooth, v, 1.0 / 60);
      ASSERT_LE(pos.x, dst.x) << "passed the target, smooth time " << smooth;
      ASSERT_GE(pos.y, dst.y) << "passed the target, smooth time " << smooth;
      double gap = getDistance(pos.x, pos.y, dst.x, dst.y);
      ASSERT_LE(gap, lastGap);
      lastGap = gap;
    }
    EXPECT_LT(lastGap, 0.01) << smooth;
  }

  // A smooth time of 0 would divide by zero: the move lands at once.
  vel = {5, 5};
  EXPECT_EQ(springInterpolate({0, 0}, {7, 8}, 0, vel, 1.0 / 60), Vec2(7, 8));
  EXPECT_EQ(vel, Vec2(0, 0));
}

// Draws onto a black memory bitmap and reads back one row or column as text: 'R' red,
// 'B' blue, '.' untouched.
class TilingTest : public HelpersTest {
 protected:
  void SetUp() override {
    HelpersTest::SetUp();
    previous = al_get_target_bitmap();
    target = al_create_bitmap(64, 64);
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }
  void TearDown() override {
    al_set_target_bitmap(previous);
    al_destroy_bitmap(target);
    for (auto* b : bitmaps) al_destroy_bitmap(b);
    HelpersTest::TearDown();
  }
  // 10 x 4 (or 4 x 10 when tall): red in the first half, blue in the second.
  ALLEGRO_BITMAP* halves(bool tall) {
    ALLEGRO_BITMAP* b = al_create_bitmap(tall ? 4 : 10, tall ? 10 : 4);
    al_set_target_bitmap(b);
    // Blue fills the whole bitmap first; the red rectangle then covers pixels 0 to 4 of the 10.
    al_clear_to_color(al_map_rgb(0, 0, 255));
    al_draw_filled_rectangle(0, 0, tall ? 4 : 5, tall ? 5 : 4, al_map_rgb(255, 0, 0));
    // Callers draw right after this, so the test's own target must be current again.
    al_set_target_bitmap(target);
    // The fixture owns the bitmap: TearDown destroys it, callers don't.
    bitmaps.push_back(b);
    return b;
  }
  std::string read(int count, bool column) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      unsigned char r, g, b;
      al_unmap_rgb(al_get_pixel(target, column ? 1 : i, column ? i : 1), &r, &g, &b);
      out += r > 128 ? 'R' : b > 128 ? 'B' : '.';
    }
    return out;
  }
  ALLEGRO_BITMAP* previous = nullptr;
  ALLEGRO_BITMAP* target = nullptr;
  std::vector<ALLEGRO_BITMAP*> bitmaps;
};

struct TileCase {
  const char* what;
  double from, to;
  const char* expected;  // pixels 0 to 44 along the run
};

// Bitmaps are 10 long. Forward, 25 is two copies and 5 pixels of the red start. Backward from 30,
// the first copy still begins at 30 and covers 30 to 39, the next covers 20 to 29, and the last 5
// pixels are the blue end at 15 to 19.
const std::vector<TileCase> kTileCases = {
    {"2.5 widths forward: two copies and the leading half", 0, 25,
     "RRRRRBBBBBRRRRRBBBBBRRRRR...................."},
    {"2.5 widths backward: two copies and the trailing half before them", 30, 5,
     "...............BBBBBRRRRRBBBBBRRRRRBBBBB....."},
    {"exactly three widths: no piece", 0, 30, "RRRRRBBBBBRRRRRBBBBBRRRRRBBBBB..............."},
    {"no length: nothing", 12, 12, "............................................."},
};

TEST_F(TilingTest, RunsAlongEitherAxis) {
  for (bool vertical : {false, true}) {
    ALLEGRO_BITMAP* bitmap = halves(vertical);
    for (const auto& c : kTileCases) {
      al_clear_to_color(al_map_rgb(0, 0, 0));
      if (vertical)
        verticalTileBitmap(bitmap, c.from, c.to, 0);
      else
        horizontalTileBitmap(bitmap, c.from, c.to, 0);
      EXPECT_EQ(read(45, vertical), c.expected) << c.what << (vertical ? ", down the y axis" : "");
    }
  }
}

TEST_F(TilingTest, NoBitmapOrNoRunDrawsNothing) {
  horizontalTileBitmap(nullptr, 0, 40, 0);
  verticalTileBitmap(nullptr, 0, 40, 0);
  // With a NaN end the length is neither above nor below zero, and nothing may be drawn.
  horizontalTileBitmap(halves(false), 0, std::nan(""), 0);
  EXPECT_EQ(read(45, false), std::string(45, '.'));
}

}  // namespace
}  // namespace quop
