// The box maker: its clock, where and how its boxes come out, the bound on the boxes it
// keeps over a long run, a maker without a mouth, and a maker through a level file.
#include "mechanics/box_maker.h"

#include <numbers>

#include "engine/base/time.h"
#include "mechanics/box.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class BoxMakerTest : public MechanicsTest {
 protected:
  // A maker at `at` whose mouth, its first child, is turned by `mouthRotation`.
  Node* addMaker(Vec2 at, double mouthRotation = 0) {
    Node* maker = scene->addChild(Node::create("box maker"));
    maker->setPosition(at);
    Node* mouth = maker->addChild(Node::create("mouth"));
    mouth->setPosition({30, 0});
    mouth->transform()->setRotation(mouthRotation);
    mouth->gameObject()->add<Sprite>();
    mouth->gameObject()->add<BitmapSource>();
    add(maker, GAMEPLAY_BOXMAKER_TYPE, initBoxMakerComponent);
    return maker;
  }
  static UserComponent& maker(Node* n) { return *comp(n, GAMEPLAY_BOXMAKER_TYPE); }
};

TEST_F(BoxMakerTest, ABoxComesOutAtTheFirstStepPastEachIntervalUprightAlongTheMouth) {
  physicsWorld().setGravity({0, 0});
  struct Case {
    const char* what;
    double mouthRotation;
    Vec2 along;
  } cases[] = {{"to the right", 0, {1, 0}}, {"straight down", std::numbers::pi / 2, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* m = addMaker({300, 200}, c.mouthRotation);
    Node* mouth = m->child(0);
    visit(*m, "onStart");
    int interval = stepsToPass(2.0);
    steps(interval - 1);
    EXPECT_TRUE(nodesWith(GAMEPLAY_BOX_TYPE).empty()) << "not before 2 s";
    steps(1);
    std::vector<Node*> boxes = nodesWith(GAMEPLAY_BOX_TYPE);
    ASSERT_EQ(boxes.size(), 1u);
    Node* box = boxes[0];
    EXPECT_EQ(box->parent(), scene);
    Vec2 expected = mouth->worldPosition() + c.along * 20;
    EXPECT_NEAR(box->position().x, expected.x, 1e-9);
    EXPECT_NEAR(box->position().y, expected.y, 1e-9);
    EXPECT_EQ(box->transform()->rotation(), 0) << "upright whatever the mouth";
    EXPECT_EQ(mouth->gameObject()->get<BitmapSource>()->descFilename(),
              "data/gfx/box_maker_animation.yaml");
    // What it is: the crate's picture and a dynamic body with a box of its size.
    GameObject& go = *box->gameObject();
    EXPECT_EQ(go.get<BitmapSource>()->descFilename(), "data/gfx/box.yaml");
    EXPECT_EQ(go.get<Body>()->type(), BodyType::Dynamic);
    EXPECT_EQ(go.get<Fixture>()->halfWidth(), 24);
    EXPECT_EQ(go.get<Fixture>()->halfHeight(), 24);
    EXPECT_TRUE(isBoxAlive(*comp(box, GAMEPLAY_BOX_TYPE))) << "started at once";
    steps(1);
    Vec2 v = go.get<Body>()->linearVelocity();
    EXPECT_GT(v.dot(c.along), 100) << "pushed out of the mouth";
    EXPECT_NEAR(v.dot({-c.along.y, c.along.x}), 0, 1e-3);
    steps(interval - 2);
    EXPECT_EQ(nodesWith(GAMEPLAY_BOX_TYPE).size(), 1u);
    steps(1);
    EXPECT_EQ(nodesWith(GAMEPLAY_BOX_TYPE).size(), 2u) << "the next one at the same spacing";
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
}

TEST_F(BoxMakerTest, OverALongRunItKeepsAtMostItsBoundTheOldestGoingFirst) {
  addGround(0, 3000, 550);
  Node* m = addMaker({1000, 300});
  maker(m).extraData()->set("frequency", 0.25);
  visit(*scene, "onStart");
  std::vector<Handle<Node>> made;
  size_t most = 0;
  for (int step = 0; step < 60 * 60; ++step) {
    steps(1);
    for (Node* n : nodesWith(GAMEPLAY_BOX_TYPE))
      if (std::find(made.begin(), made.end(), Handle<Node>(n)) == made.end()) made.emplace_back(n);
    most = std::max(most, nodesWith(GAMEPLAY_BOX_TYPE).size());
    ASSERT_LE(liveBoxCount(maker(m)), MAX_LIVE_BOXES);
  }
  EXPECT_GT(made.size(), 200u) << "it went on making boxes";
  EXPECT_EQ(liveBoxCount(maker(m)), MAX_LIVE_BOXES);
  // The ones blown up are freed once their explosion has played: only a few more than the
  // bound are ever in the level.
  EXPECT_LE(most, static_cast<size_t>(MAX_LIVE_BOXES + 3));
  size_t left = 0;
  for (const Handle<Node>& h : made) left += h ? 1 : 0;
  EXPECT_LE(left, static_cast<size_t>(MAX_LIVE_BOXES + 3));
  // The ones left are the newest.
  for (size_t i = 0; i + MAX_LIVE_BOXES + 3 < made.size(); ++i) EXPECT_FALSE(made[i]) << i;
}

TEST_F(BoxMakerTest, AMakerWithoutAMouthIsBrokenLevelData) {
  Node* m = scene->addChild(Node::create("box maker"));
  add(m, GAMEPLAY_BOXMAKER_TYPE, initBoxMakerComponent);
  LogCapture log;
  visit(*scene, "onStart");
  EXPECT_EQ(log.count("box maker should have a mouth:)"), 1u);
  maker(m).extraData()->set("started", true);
  steps(stepsToPass(2.0));
  EXPECT_EQ(log.count("box maker should have a mouth:)"), 2u) << "and at each production";
  EXPECT_TRUE(nodesWith(GAMEPLAY_BOX_TYPE).empty());
  steps(stepsToPass(2.0));
  EXPECT_EQ(log.count("box maker should have a mouth:)"), 3u) << "once per interval";
}

TEST_F(BoxMakerTest, ALevelFileKeepsTheMakersFieldsAndTheIdsItIsNamedBy) {
  Node* m = addMaker({300, 200});
  maker(m).extraData()->set("frequency", 1.0);
  maker(m).extraData()->set("force", 40);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent& loaded = maker(nodesWith(GAMEPLAY_BOXMAKER_TYPE)[0]);
  const Permanents& p = PlutoPersist::permanents();
  int64_t base = GAMEPLAY_BOXMAKER_TYPE * 100;
  EXPECT_EQ(p.idOf(Value(functions().find("BoxMaker.createBox"))), base + 1);
  EXPECT_EQ(p.idOf(Value(functions().find("BoxMaker.produceBox"))), base + 2);
  EXPECT_EQ(p.idOf(Value(loaded.function("onStart"))), base + 3);
  EXPECT_EQ(p.idOf(Value(loaded.function("onUpdate"))), base + 4);
  EXPECT_EQ(loaded.extraData()->getNumber("force"), 40);
  visit(*level, "onStart");
  steps(stepsToPass(1.0));
  EXPECT_EQ(nodesWith(GAMEPLAY_BOX_TYPE).size(), 1u) << "its own interval";
  // A level saved while it plays keeps its boxes, which come back as boxes.
  level = playFromFile("again.dat");
  ASSERT_NE(level, nullptr);
  std::vector<Node*> boxes = nodesWith(GAMEPLAY_BOX_TYPE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(comp(boxes[0], GAMEPLAY_BOX_TYPE)->extraData()->getBool("alive"));
  // By name, the maker's own function makes a box in the current scene.
  callByName("BoxMaker.produceBox", {Value(&maker(nodesWith(GAMEPLAY_BOXMAKER_TYPE)[0])),
                                     Value(functions().find("BoxMaker.createBox"))});
  EXPECT_EQ(nodesWith(GAMEPLAY_BOX_TYPE).size(), 2u);
}

}  // namespace
}  // namespace quop::testing
