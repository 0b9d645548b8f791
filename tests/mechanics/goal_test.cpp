// The goal: the hero's arrival stops the camera and, after the goal's wait, clears the level
// once (booked in the save record), while the hero throws the stars he took; other bodies
// start nothing; her idle animations; her fields and references survive a level file.
#include "mechanics/goal.h"

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/camera.h"
#include "level/follow_camera.h"
#include "mechanics/star.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

// Fixture for the goal tests: each test gets a spring-driven camera whose paused state can be read
// back, and a recording slot in place of the port call that books the result.
class GoalTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    auto node = Node::create("camera_node");
    node->gameObject()->add<Camera>(1024, 768);
    installCameraSpring(*node);
    // Ownership of the node moves to the director here; the raw pointer kept in the fixture only
    // lets the tests ask whether the camera is paused.
    camera = director().setCameraNode(std::move(node));
    arbiter_records::port().updateHighScoreAndStarCountAndTime =
        calls.slot("updateHighScoreAndStarCountAndTime");
    listenToTheClear();
  }
  Node* camera = nullptr;
  // The component is dereferenced without a check, so the node must carry a goal component.
  static Table& record(Node* goal) { return *comp(goal, GAMEPLAY_GOAL_TYPE)->extraData(); }
};

TEST_F(GoalTest, TheHeroArrivesThrowsHisStarsAndTheLevelClearsAfterTheWait) {
  addGround(0, 3000, 550);
  addStar({500, 500});
  addStar({650, 500});
  addGoal({900, 500}, true);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  // The goal is looked up after the level has gone through its file, because the loaded nodes are
  // the ones in play, not the one that addGoal made.
  Node* goal = nodesWith(GAMEPLAY_GOAL_TYPE)[0];
  startPlay({300, 500});
  EXPECT_EQ(record(goal).getNumber("direction"), 1) << "a mirrored goal";
  EXPECT_FALSE(isCameraPaused(*camera));
  ASSERT_GT(stepsUntil([&] { return record(goal).getBool("loadNext"); }, 400), 0);
  EXPECT_EQ(heroState(), "finished");
  // She stands at x 900 and is mirrored, so his place is 50 to her right.
  EXPECT_EQ(hero->position().x, 950) << "he stands on her side";
  EXPECT_TRUE(isCameraPaused(*camera)) << "the follow camera stops at the touch";
  EXPECT_EQ(clears(), 0u) << "never at the touch";
  // Counts the steps since the touch, because the wait checked below runs from the touch and not
  // from the moment the stars appear.
  int since = stepsUntil([] { return nodesWith(GAMEPLAY_THROW_STAR_TYPE).size() == 2; }, 30);
  ASSERT_GT(since, 0) << "one thrown star per star taken";
  std::vector<Node*> thrown = nodesWith(GAMEPLAY_THROW_STAR_TYPE);
  double from = hero->position().y;
  steps(5);
  since += 5;
  // Y grows downwards, so a smaller y than the hero's is higher up.
  for (Node* t : thrown) EXPECT_LT(t->position().y, from) << "flying up";
  int wait = stepsToPass(1.5);
  // Stops one step short of the wait, less the steps already spent: with a wait of 90 and since at
  // 6, 83 steps lead to step 89, and the single step below must bring the clear.
  steps(wait - 1 - since);
  EXPECT_EQ(clears(), 0u);
  steps(1);
  EXPECT_EQ(clears(), 1u);
  auto booked = calls.callsOf("updateHighScoreAndStarCountAndTime");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(booked[0].args[0], Value(1));
  EXPECT_EQ(booked[0].args[1], Value(1));
  EXPECT_EQ(booked[0].args[2], Value(2)) << "both stars";
  // Nothing pauses play here (as in the editor's test play): still one clear.
  steps(300);
  EXPECT_EQ(clears(), 1u);
  // The pointers taken at the throw are read again here, so this also relies on the thrown stars
  // outliving their fall.
  for (Node* t : thrown) EXPECT_GT(t->position().y, from + 500) << "fallen for good";
}

// Calls the goal's contact handler directly with no contact points, so the outcome of each case
// hangs on the other fixture's collision id and not on where the bodies are.
TEST_F(GoalTest, OnlyTheHerosBodyStartsTheClear) {
  struct Case {
    const char* toucher;
    int collisionId;
    bool arrives;
  } cases[] = {{"hero body", PLAYER_COLLISION_TYPE, true},
               {"hero sensor", PLAYER_SENSOR_TYPE, false},
               {"enemy or box", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toucher);
    Node* goal = addGoal({500, 300});
    visit(*scene, "onStart");
    Node* other = addBox({0, 0}, 10, 10, BodyType::Dynamic);
    fixture(other)->setCollisionId(c.collisionId);
    fixture(goal)->beginContact()(*fixture(goal), *fixture(other), {}, 0);
    EXPECT_EQ(record(goal).getBool("loadNext"), c.arrives);
    EXPECT_EQ(isCameraPaused(*camera), c.arrives);
    // The camera outlives each case, so a pause left by the hero's arrival would make the next
    // case fail.
    pauseCamera(*camera, false);
    steps(stepsToPass(1.5) + 5);
    EXPECT_EQ(clears(), c.arrives ? 1u : 0u);
    clearCallbacks(*scene);
    // Going from the last child down keeps the remaining indexes valid even if a release shortens
    // the list at once.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
    // The first case leaves one clear on record, while the following ones expect none.
    calls.clear();
  }
}

TEST_F(GoalTest, SheFacesFromHerMirrorAndAGoalWithoutFixtureStopsWithItsError) {
  for (bool flipped : {true, false}) {
    Node* goal = addGoal({100, 100}, flipped);
    visit(*scene, "onStart");
    EXPECT_EQ(record(goal).getNumber("direction"), flipped ? 1 : -1);
    goal->release();
    steps(1);
  }
  // The flipped and unflipped goals are gone by now, so the single error counted below can only
  // come from this one.
  Node* n = scene->addChild(Node::create("goal"));
  n->gameObject()->add<Sprite>();
  add(n, GAMEPLAY_GOAL_TYPE, initGoalComponent);
  LogCapture log;
  visit(*scene, "onStart");
  EXPECT_EQ(log.count("No physics fixture attached. Goal cannot proceed."), 1u);
}

TEST_F(GoalTest, AnIdleAnimationIsChosenEverySixSecondsWhenNoneIsPlaying) {
  // The draw of each seed, from a source seeded alike.
  const char* expected[] = {
      "data/gfx/girl/bear_waiting_1.yaml", "data/gfx/girl/bear_waiting_1.yaml",
      "data/gfx/girl/bear_waiting_1.yaml", "data/gfx/girl/bear_waiting_2.yaml",
      "data/gfx/girl/bear_waiting_2.yaml", "data/gfx/girl/bear_waiting_3.yaml",
      "data/gfx/girl/bear_waiting_3.yaml"};
  std::vector<bool> seen(7, false);
  for (uint64_t seed = 1; seed < 200 && std::count(seen.begin(), seen.end(), false) > 0; ++seed) {
    // Predicts the goal's draw with a separate source of the same seed. Seeds whose draw was
    // already covered are skipped, so each of the seven draws is played through once.
    int64_t draw = Random(seed).range(0, 6);
    if (seen[static_cast<size_t>(draw)]) continue;
    seen[static_cast<size_t>(draw)] = true;
    SCOPED_TRACE(draw);
    Node* goal = addGoal({100, 100});
    visit(*scene, "onStart");
    BitmapSource& source = *goal->gameObject()->get<BitmapSource>();
    // Seeded after onStart, so that the goal's choice at six seconds is the first draw from this
    // seed and matches the prediction.
    rng().seed(seed);
    int sixSeconds = stepsToPass(6.0);
    steps(sixSeconds - 1);
    EXPECT_EQ(source.descFilename(), "data/gfx/girl/bear_waiting_0.yaml") << "not yet at 6 s";
    steps(1);
    EXPECT_EQ(source.descFilename(), expected[draw]);
    EXPECT_TRUE(record(goal).getBool("doingAction"));
    EXPECT_EQ(record(goal).getNumber("animationTimer"), 0);
    // Still playing six seconds later (held on a frame here): the timer restarts and
    // nothing else is chosen.
    source.setPaused(true);
    steps(sixSeconds);
    EXPECT_EQ(source.descFilename(), expected[draw]);
    EXPECT_EQ(record(goal).getNumber("animationTimer"), 0);
    // Sent by hand, since the paused source will not reach its end; it is this message that frees
    // the goal to choose again.
    goal->gameObject()->sendMessage(MSG_ANIMATION_END);
    EXPECT_FALSE(record(goal).getBool("doingAction", true));
    goal->release();
    steps(1);
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "every draw was tried";
}

TEST_F(GoalTest, ALevelFileKeepsTheGoalsFieldsAndHerBitmapSource) {
  Node* goal = addGoal({800, 420}, true);
  record(goal).set("waitTime", 2.0);
  visit(*scene, "onStart");
  // Set after onStart and before saving, so the 3 seen after loading must come from the file and
  // survive a second onStart.
  record(goal).set("animationTimer", 3.0);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = level->child(0);
  UserComponent* g = comp(loaded, GAMEPLAY_GOAL_TYPE);
  ASSERT_NE(g, nullptr);
  Table& r = *g->extraData();
  EXPECT_EQ(r.getNumber("waitTime"), 2.0);
  // The reference must lead to the loaded object's own component, not to that of the goal it was
  // saved from.
  EXPECT_EQ(r.get("bitmapsource").asComponent(), loaded->gameObject()->get<BitmapSource>());
  const Permanents& p = PlutoPersist::permanents();
  // A permanent id is the component type times 100 plus the function's number, and level files
  // name functions by it, so renumbering would break saved levels.
  EXPECT_EQ(p.idOf(Value(g->function("onStart"))), GAMEPLAY_GOAL_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(g->function("onUpdate"))), GAMEPLAY_GOAL_TYPE * 100 + 2);
  EXPECT_EQ(p.idOf(Value(g->function("goalAnimationEnd"))), GAMEPLAY_GOAL_TYPE * 100 + 4);
  visit(*level, "onStart");
  EXPECT_EQ(r.getNumber("animationTimer"), 3.0) << "kept at the start";
  EXPECT_EQ(r.getNumber("direction"), 1);
  // Its longer wait holds: no clear before it has passed.
  Node* other = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  fixture(other)->setCollisionId(PLAYER_COLLISION_TYPE);
  fixture(loaded)->beginContact()(*fixture(loaded), *fixture(other), {}, 0);
  steps(stepsToPass(2.0) - 1);
  EXPECT_EQ(clears(), 0u);
  steps(1);
  EXPECT_EQ(clears(), 1u);
}

}  // namespace
}  // namespace quop::testing
