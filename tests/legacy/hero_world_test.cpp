// The earlier hero in small worlds: crawling under a low bar and out, climbing to a ladder's
// ends, the goal, bushes, the stone boost of his jump, the tutorial prompt that trails him,
// his facing at the start, and a hero object without a fixture.
#include "core/display.h"
#include "engine/base/log.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace player_fields;

namespace {

class HeroWorldTest : public LegacyWorldTest {
 protected:
  // A sensor area of a level-object kind (goal, tutorial area, ladder, bush ...).
  Node* addArea(Vec2 centre, Vec2 size, int type, TablePtr record = Table::make(),
                int collisionId = 0) {
    Node* n = type ? addObject(centre, size.x, size.y, type, std::move(record))
                   : addBlock(centre, size.x, size.y);
    fixture(n)->setSensor(true);
    fixture(n)->setCollisionId(collisionId);
    return n;
  }
  bool touches(Node* n) const {
    return listAny(heroRecord(), CONTACTING_FIXTURES,
                   [&](const Value& v) { return v == Value(fixture(n)); });
  }
  Fixture& bodyFixture() const { return *findFixtureByTag(*hero->gameObject(), 0); }
  // Steps until `done`, at most `limit` steps; false if it never was.
  template <class F>
  bool stepUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) steps(1);
    return done();
  }
};

TEST_F(HeroWorldTest, HeCrawlsUnderALowBarAndStandsUpOnceHisHeadIsClear) {
  addGround(-200, 1200, 0);
  Node* bar = addBlock({400, -60}, 200, 40);  // 40 to 80 above the ground
  makeWalkingHero(0, 0);
  ASSERT_TRUE(stepUntil([&] { return heroState() == CRAWL; }, 120));
  EXPECT_LT(hero->position().x, 300) << "his head sensor found the bar before his body hit it";
  EXPECT_EQ(bodyFixture().halfWidth(), PLAYER_CRAWL_WIDTH / 2);
  EXPECT_EQ(bodyFixture().halfHeight(), PLAYER_CRAWL_HEIGHT / 2);
  EXPECT_EQ(bodyFixture().centre(), (Vec2{0, CRAWL_OFFSET_Y}));
  EXPECT_EQ(heroVelocity().x, PLAYER_CRAWL_SPEED);
  bool touchedBar = false;
  ASSERT_TRUE(stepUntil(
      [&] {
        touchedBar = touchedBar || touches(bar);
        return heroState() == WALKING;
      },
      200));
  EXPECT_FALSE(touchedBar);
  EXPECT_GT(hero->position().x, 500 + CRAWLHELPER_WIDTH / 2 - CRAWLHELPER_OFFSET_X);
  EXPECT_EQ(bodyFixture().halfHeight(), PLAYER_HEIGHT / 2);
  EXPECT_EQ(bodyFixture().centre(), (Vec2{0, 0}));
  EXPECT_EQ(heroVelocity().x, PLAYER_WALK_SPEED);
  EXPECT_NEAR(hero->position().y, -PLAYER_HEIGHT / 2, 1) << "on the ground all the way";
}

TEST_F(HeroWorldTest, AClimbEndsInAFallOnceHisFeetPassTheLaddersEnd) {
  addGround(-300, 600, 0);
  Node* ladder = addArea({0, -150}, {20, 300}, 0, Table::make(), LADDER_COLLISION_TYPE);
  makeWalkingHero(0, 0);
  // Walking, he reaches the ladder; a press climbs it, up since it stands higher.
  ASSERT_TRUE(stepUntil([&] { return touches(ladder); }, 10));
  tap();
  ASSERT_EQ(heroState(), CLIMBUP);
  EXPECT_EQ(heroVelocity(), (Vec2{0, -PAWN_CLIMB_SPEED}));
  double x = hero->position().x;
  ASSERT_TRUE(stepUntil([&] { return heroState() == FALLING; }, 240));
  EXPECT_LT(hero->position().y + PLAYER_HEIGHT / 2, -300) << "feet above the top";
  EXPECT_GT(hero->position().y + PLAYER_HEIGHT / 2, -300 - 2);
  EXPECT_EQ(hero->position().x, x) << "straight up";

  // On a ladder hanging in the air a press turns the climb down, until his feet pass its
  // bottom; then he falls to the ground and lands.
  Node* hanging = addArea({250, -400}, {20, 300}, 0, Table::make(), LADDER_COLLISION_TYPE);
  hero->setPosition({250, -450});
  setHeroState(CLIMBUP);
  ASSERT_TRUE(stepUntil([&] { return touches(hanging); }, 5));
  tap();
  ASSERT_EQ(heroState(), CLIMBDOWN);
  EXPECT_EQ(heroVelocity(), (Vec2{0, PAWN_CLIMB_SPEED}));
  ASSERT_TRUE(stepUntil([&] { return heroState() == FALLING; }, 240));
  EXPECT_GT(hero->position().y + PLAYER_HEIGHT / 2, -250) << "feet below the bottom";
  EXPECT_LT(hero->position().y + PLAYER_HEIGHT / 2, -250 + 2);
  EXPECT_TRUE(stepUntil([&] { return heroState() == WALKING; }, 60)) << "and lands";
  EXPECT_NEAR(hero->position().y, -PLAYER_HEIGHT / 2, 1);
}

TEST_F(HeroWorldTest, AtTheGoalHeFinishesBesideItAndStaysThere) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "the goal faces right" : "the goal faces left");
    Node* ground = addGround(-300, 600, 0);
    auto record = Table::make();
    GOAL_DIRECTION.set(*record, side);
    Node* goal = addArea({200, -60}, {40, 120}, GAMEPLAY_GOAL_TYPE, record);
    makeWalkingHero(0, 0);
    ASSERT_TRUE(stepUntil([&] { return heroState() == FINISH; }, 60));
    steps(1);
    EXPECT_NEAR(hero->position().x, goal->position().x + 50 * side, 1e-9);
    EXPECT_NEAR(hero->position().y, goal->position().y, 1e-9);
    Vec2 finishedAt = hero->position();
    EXPECT_TRUE(heroPawn().isPaused());
    EXPECT_EQ(heroVelocity().x, 0);
    steps(30);
    EXPECT_EQ(hero->position(), finishedAt);
    pawnDieSpike(*hero->gameObject());
    EXPECT_EQ(heroState(), FINISH) << "not even a death";
    for (Node* n : {hero, goal, ground}) n->release();
    steps(1);
  }
}

TEST_F(HeroWorldTest, ABushMakesHimCrawlHiddenAndLeavingTheLastBushStandsHimUp) {
  addGround(-300, 1200, 0);
  Node* first = addArea({400, -50}, {200, 100}, 0, Table::make(), BUSH_COLLISION_TYPE);
  Node* second = addArea({550, -50}, {200, 100}, 0, Table::make(), BUSH_COLLISION_TYPE);
  makeWalkingHero(0, 0);
  ASSERT_TRUE(stepUntil([&] { return heroState() == CRAWL; }, 120));
  EXPECT_TRUE(IN_BUSH.get(heroRecord()));
  EXPECT_TRUE(touches(first));
  // Leaving the first while still in the second: he crawls on, but counts as out of it.
  ASSERT_TRUE(stepUntil([&] { return !touches(first); }, 200));
  EXPECT_TRUE(touches(second));
  EXPECT_EQ(heroState(), CRAWL);
  EXPECT_FALSE(IN_BUSH.get(heroRecord()));
  ASSERT_TRUE(stepUntil([&] { return !touches(second); }, 200));
  EXPECT_EQ(heroState(), WALKING);
}

struct BoostCase {
  const char* what;
  std::vector<double> stoneDy;  // each stone's node height against his, in list order
  bool nonStoneFirst;
  double vy;
};

TEST_F(HeroWorldTest, AJumpTouchingAHigherStoneRisesFasterTheFirstStoneAloneCounting) {
  const BoostCase cases[] = {
      {"a stone higher than him", {-50}, false, -904.5},
      {"a stone level with him", {0}, false, -670},
      {"a stone lower than him", {40}, false, -670},
      {"the first stone lower, a later one higher", {40, -50}, false, -670},
      {"ground first, then a higher stone", {-50}, true, -904.5},
  };
  makeHero({0, -3000});
  for (const BoostCase& c : cases) {
    SCOPED_TRACE(c.what);
    list(heroRecord(), CONTACTING_FIXTURES)->clear();
    if (c.nonStoneFirst)
      listAppend(heroRecord(), CONTACTING_FIXTURES, Value(fixture(addBlock({0, -2900}, 50, 50))));
    for (double dy : c.stoneDy) {
      Node* stone = addObject(hero->position() + Vec2{40, dy}, 30, 30, GAMEPLAY_ROLLINGSTONE_TYPE);
      listAppend(heroRecord(), CONTACTING_FIXTURES, Value(fixture(stone)));
    }
    setHeroState(WALKING);
    FALLING_TIMER.set(heroRecord(), 0);
    tap();
    ASSERT_EQ(heroState(), JUMP);
    EXPECT_DOUBLE_EQ(heroVelocity().y, c.vy);
    EXPECT_EQ(heroVelocity().x, PLAYER_JUMP_HORIZONTAL_SPEED);
  }
}

TEST_F(HeroWorldTest, WalkingIntoAHigherStoneAPressJumpsOffItFaster) {
  addGround(-300, 600, 0);
  Node* stone = addObject({0, 0}, 10, 10, GAMEPLAY_ROLLINGSTONE_TYPE);
  fixture(stone)->setCircle(30);
  stone->setPosition({200, -50});
  makeWalkingHero(0, 0);
  // The press comes before the update of the step after the touch.
  ASSERT_TRUE(stepUntil([&] { return touches(stone); }, 60));
  tap();
  EXPECT_EQ(heroState(), JUMP);
  EXPECT_DOUBLE_EQ(heroVelocity().y, -904.5);
}

TEST_F(HeroWorldTest, ATutorialAreaPopsItsPromptWhichTrailsHimUntilHeLeavesIt) {
  addGround(-300, 2000, 0);
  auto index = [](double i) {
    auto r = Table::make();
    TUTORIAL_INDEX.set(*r, i);
    return r;
  };
  addArea({500, -100}, {200, 200}, GAMEPLAY_TUTORIAL_AREA_TYPE, index(3));
  // A second area inside the first, with another prompt.
  addArea({560, -100}, {40, 200}, GAMEPLAY_TUTORIAL_AREA_TYPE, index(7));
  makeWalkingHero(300, 0);
  Node* prompt = nullptr;
  ASSERT_TRUE(stepUntil([&] { return heroPawn().isTutorialBubblePop(); }, 60));
  prompt = TUTORIAL_NODE.get(heroRecord()).asNode();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->parent(), scene);
  EXPECT_EQ(prompt->gameObject()->get<BitmapSource>()->descFilename(),
            displayConstants().BITMAP_FOLDER + "Prompt/prompt_fragileboard.yaml");
  EXPECT_EQ(prompt->zOrder(), PLAYER_Z_ORDER);
  Node* bubble1 = BUBBLE1.get(heroRecord()).asNode();
  Node* bubble2 = BUBBLE2.get(heroRecord()).asNode();
  ASSERT_TRUE(bubble1 && bubble2);
  steps(1);
  // Made at the scene's origin, it is dragged to at most 150 behind him, 160 above.
  Vec2 at = hero->position();
  // (Walking, he sinks into the ground each step and is pushed out after the prompt is
  // placed: y within two pixels.)
  EXPECT_NEAR(prompt->position().x, at.x - TAILING_DISTANCE, 1e-9);
  EXPECT_NEAR(prompt->position().y, at.y - PROMPT_HEIGHT, 2);
  EXPECT_NEAR(bubble1->position().x, at.x - 0.25 * TAILING_DISTANCE, 1e-9);
  EXPECT_NEAR(bubble2->position().y, at.y - 0.4 * PROMPT_HEIGHT, 2);
  steps(10);
  EXPECT_NEAR(prompt->position().x, hero->position().x - TAILING_DISTANCE, 1e-9);
  // Through the second area the first prompt stays; leaving either area removes it.
  ASSERT_TRUE(stepUntil([&] { return !heroPawn().isTutorialBubblePop(); }, 120));
  EXPECT_EQ(scene->childCount(), 4u) << "ground, the two areas and the hero: no prompt left";
  EXPECT_LT(hero->position().x, 600 + PLAYER_WIDTH / 2 + 5);
}

TEST_F(HeroWorldTest, AnAreaWhoseIndexNamesNoPromptShowsNothing) {
  addGround(-300, 1000, 0);
  double x = 0;
  for (double i : {0.0, 13.0, -1.0}) {
    auto r = Table::make();
    TUTORIAL_INDEX.set(*r, i);
    addArea({x += 120, -100}, {60, 200}, GAMEPLAY_TUTORIAL_AREA_TYPE, r);
  }
  makeWalkingHero(-250, 0);
  for (int i = 0; i < 150; ++i) {
    steps(1);
    ASSERT_FALSE(heroPawn().isTutorialBubblePop());
  }
}

TEST_F(HeroWorldTest, AHeroMadeFacingLeftIsTurnedLeftWhenHeStarts) {
  Node* n = createPlayer(*scene, 0, -3000, -1);
  UserComponent* comp = heroComponent(*n->gameObject());
  EXPECT_FALSE(n->gameObject()->get<Sprite>()->flippedHorizontally());
  EXPECT_EQ(INIT_DIRECTION.get(*comp->extraData()), -1);
  comp->call("onStart");
  EXPECT_EQ(DIRECTION.get(*comp->extraData()), -1);
  EXPECT_TRUE(n->gameObject()->get<Sprite>()->flippedHorizontally());
  EXPECT_EQ(findFixtureByTag(*n->gameObject(), PLAYER_SENSOR_TYPE)->centre(),
            (Vec2{-SENSOR_OFFSET_X, SENSOR_OFFSET_Y}));
  EXPECT_EQ(findFixtureByTag(*n->gameObject(), PLAYER_CRAWLHELPERSENSOR_TYPE)->centre(),
            (Vec2{-CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y}));
  EXPECT_EQ(pawnGetCurrentAction(*n->gameObject()), FALLING);
  destroyPlayer(*scene, n);
  EXPECT_EQ(scene->childCount(), 0u);
  destroyPlayer(*scene, nullptr);
}

TEST_F(HeroWorldTest, AHeroWithoutAFixtureCannotStartOrEnd) {
  Node* n = scene->addChild(Node::create("no fixture"));
  n->gameObject()->add<Body>()->setType(BodyType::Dynamic);
  UserComponent* comp = addUserComponent(*n->gameObject(), GAMEPLAY_PLAYER_TYPE);
  initPlayerComponent(*comp);
  try {
    startPlayer(*comp);
    ADD_FAILURE() << "started";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "No fixture found, Pawn failed");
  }
  EXPECT_THROW(endPlayer(*comp), ProgrammingError);
  // Reached by name, as the engine calls it, the error is logged.
  LogCapture log;
  comp->call("onStart");
  EXPECT_TRUE(log.contains("No fixture found, Pawn failed"));
}

}  // namespace
}  // namespace quop::legacy_actor::testing
