// The enemy base on a red apple standing still on a floor: the sight, gap and obstacle rays
// against what the test puts in their way, the order of one patrol step, and the stars an
// enemy stacks on itself.
#include <gtest/gtest.h>

#include "tests/actor/redapple_world.h"

namespace quop::actor::testing {
namespace {

constexpr double kFloor = 550;
constexpr double kAppleX = 300;
// The apple's node stands 44 above the floor; its eyes 20 above that.
constexpr double kEyeY = kFloor - 44 - 20;

// Records every sighting the patrol reports, and acts on it as the red apple does.
class SpyController : public ra::RedAppleController {
 public:
  using RedAppleController::RedAppleController;
  void onSeePlayer(bool seePlayer) override {
    sightings.push_back(seePlayer);
    RedAppleController::onSeePlayer(seePlayer);
  }
  std::vector<bool> sightings;
};

class EnemyTest : public RedAppleTest {
 public:
  // A walking apple held where it stands (paused), facing `direction`.
  void standingApple(int direction = 1) {
    addGround(0, 2000, kFloor);
    walkingApple(kAppleX, kFloor, direction);
    applePawn().pause(true);
    enemy = &appleController();
  }
  // Objects in the apple's way, removed again by clear().
  Node* put(Node* n) {
    placed.push_back(n);
    return n;
  }
  // A stand-in for the hero's body: an object with the hero's component type.
  Node* heroAt(double dx, double y = kEyeY) {
    Node* n = put(addBlock({kAppleX + dx, y}, 40, 60));
    addUserComponent(*n->gameObject(), GAMEPLAY_PLAYER_TYPE);
    return n;
  }
  Node* wallAt(double dx, double y = kEyeY, double h = 60) {
    return put(addBlock({kAppleX + dx, y}, 20, h));
  }
  Node* sensorAt(double dx, double y = kEyeY) {
    Node* n = wallAt(dx, y);
    fixture(n)->setSensor(true);
    return n;
  }
  Node* leverAt(double dx, double y = kEyeY) {
    Node* n = wallAt(dx, y);
    addUserComponent(*n->gameObject(), GAMEPLAY_SWITCH_TYPE);
    return n;
  }
  Node* actorAt(double dx, double y = kEyeY) {
    Node* n = wallAt(dx, y);
    addUserComponent(*n->gameObject(), AI_TYPE_START + 60);
    return n;
  }
  void clear() {
    for (Node* n : placed) scene->removeChild(n);
    placed.clear();
  }
  void setKnob(const char* name, Value v) { appleRecord().set(name, std::move(v)); }

  enemy::EnemyController* enemy = nullptr;
  std::vector<Node*> placed;
};

TEST_F(EnemyTest, TheSightRaySeesTheHeroUnlessSomethingSolidStandsNearer) {
  standingApple();
  struct Case {
    const char* what;
    std::function<void(EnemyTest&)> build;
    bool seen;
  } cases[] = {
      {"nothing", [](EnemyTest&) {}, false},
      {"the hero ahead", [](EnemyTest& t) { t.heroAt(150); }, true},
      {"the hero behind a wall",
       [](EnemyTest& t) {
         t.wallAt(100);
         t.heroAt(200);
       },
       false},
      {"a wall behind the hero",
       [](EnemyTest& t) {
         t.heroAt(100);
         t.wallAt(200);
       },
       true},
      {"a wall right before the hero",
       [](EnemyTest& t) {
         t.heroAt(250);
         t.wallAt(220);
       },
       false},
      {"sensors, levers and actors before the hero",
       [](EnemyTest& t) {
         t.sensorAt(60);
         t.leverAt(110);
         t.actorAt(160);
         t.heroAt(250);
       },
       true},
      {"the hero beyond the patrol sight", [](EnemyTest& t) { t.heroAt(330); }, false},
      {"the hero behind its back", [](EnemyTest& t) { t.heroAt(-150); }, false},
      {"the hero above its eyes", [](EnemyTest& t) { t.heroAt(150, kEyeY - 60); }, false},
      {"a hero object's sensor-tagged part, then a wall",
       [](EnemyTest& t) {
         Node* part = t.heroAt(100);
         fixture(part)->setTag(PLAYER_SENSOR_TYPE);
         t.wallAt(200);
       },
       false},
      {"a hero object's sensor-tagged part, then his body",
       [](EnemyTest& t) {
         fixture(t.heroAt(100))->setTag(PLAYER_CRAWLHELPERSENSOR_TYPE);
         t.heroAt(200);
       },
       true},
  };
  for (const Case& c : cases) {
    c.build(*this);
    EXPECT_EQ(enemy->checkPlayer(), c.seen) << c.what;
    clear();
  }
  // The patrol reads its reach afresh.
  heroAt(150);
  setKnob("patrolSight", 100);
  EXPECT_FALSE(enemy->checkPlayer());
}

TEST_F(EnemyTest, TheGapRayTurnsJumpsOrWalksOnAsTheKnobsSay) {
  struct Case {
    const char* what;
    bool gap, sensorOverGap, avoidTrap, leapOfFaith;
    int facing;
    const char* state;
  } cases[] = {
      {"an unbroken floor", false, false, true, true, 1, "walk"},
      {"a gap, avoided", true, false, true, true, -1, "walk"},
      {"a gap, leapt", true, false, false, true, 1, "air"},
      {"a gap, walked into", true, false, false, false, 1, "walk"},
      {"a sensor over the gap counts as floor", true, true, true, true, 1, "walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The floor ends 20 ahead of the apple's origin when there is a gap: it still stands on
    // it, and the ray, 90 down over 50, passes its edge.
    addGround(0, c.gap ? kAppleX + 20 : 2000, kFloor);
    walkingApple(kAppleX, kFloor);
    applePawn().pause(true);
    if (c.sensorOverGap) {
      Node* s = addBlock({kAppleX + 60, kFloor + 20}, 40, 40);
      fixture(s)->setSensor(true);
    }
    setKnob("avoidTrap", c.avoidTrap);
    setKnob("leapOfFaith", c.leapOfFaith);
    appleController().checkTrap();
    EXPECT_EQ(appleFacing(), c.facing);
    EXPECT_EQ(appleState(), c.state);
    if (c.facing < 0) {
      EXPECT_EQ(applePawn().velocity().x, -ra::WALK_SPEED);
    }
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->removeChild(scene->child(i));
  }
}

TEST_F(EnemyTest, TheObstacleRayTurnsOnlyAtSomethingSolidWithinReach) {
  standingApple();
  const double y = kFloor - 44;  // level through the node's origin
  struct Case {
    const char* what;
    std::function<void(EnemyTest&)> build;
    bool avoid;
    int facing;
  } cases[] = {
      {"a wall 40 ahead", [y](EnemyTest& t) { t.wallAt(40, y); }, true, -1},
      {"a wall, not avoided", [y](EnemyTest& t) { t.wallAt(40, y); }, false, 1},
      {"a wall beyond the reach", [y](EnemyTest& t) { t.wallAt(70, y); }, true, 1},
      {"a sensor", [y](EnemyTest& t) { t.sensorAt(40, y); }, true, 1},
      {"a lever", [y](EnemyTest& t) { t.leverAt(40, y); }, true, 1},
      {"another actor", [y](EnemyTest& t) { t.actorAt(40, y); }, true, 1},
      {"an actor before a wall",
       [y](EnemyTest& t) {
         t.actorAt(25, y);
         t.wallAt(45, y);
       },
       true, -1},
  };
  for (const Case& c : cases) {
    c.build(*this);
    setKnob("avoidCollision", c.avoid);
    enemy->checkCollision();
    EXPECT_EQ(appleFacing(), c.facing) << c.what;
    if (appleFacing() < 0) applePawn().flipWalkingDirection();
    clear();
  }
}

TEST_F(EnemyTest, OnePatrolStepRunsItsTestsInOrderOnTheDirectionOfTheMoment) {
  standingApple();
  auto spy = std::make_shared<SpyController>(*appleComp);
  appleRecord().set("controller", Value(spy));
  const double low = kFloor - 30;  // under the eyes, across the obstacle ray
  // The hero in sight: the low wall ahead is not tested, so no turn.
  wallAt(40, low, 40);
  heroAt(150);
  spy->doAI();
  EXPECT_EQ(spy->sightings, std::vector<bool>{true});
  EXPECT_EQ(appleFacing(), 1);
  EXPECT_EQ(appleAnim(), ra::ANIM_RUN) << "the sighting reached the red apple's chase";
  clear();
  // Without him the wall turns it.
  wallAt(40, low, 40);
  spy->doAI();
  EXPECT_EQ(appleFacing(), -1);
  clear();
  applePawn().flipWalkingDirection();
  // With the sight switched off the hook still hears, with false, every step.
  setKnob("playerSensitive", false);
  heroAt(150);
  spy->sightings.clear();
  spy->doAI();
  spy->doAI();
  EXPECT_EQ(spy->sightings, (std::vector<bool>{false, false}));
  clear();
  setKnob("playerSensitive", true);
  // Turned at a gap, the sight ray already looks back, where the hero is.
  for (size_t i = scene->childCount(); i-- > 0;)
    if (scene->child(i) != apple) scene->removeChild(scene->child(i));
  addGround(kAppleX - 400, kAppleX + 20, kFloor);
  heroAt(-150);
  spy->sightings.clear();
  spy->doAI();
  EXPECT_EQ(appleFacing(), -1);
  EXPECT_EQ(spy->sightings, std::vector<bool>{true});
}

TEST_F(EnemyTest, TakenStarsStackOnTheEnemyAndTheCountNeverFalls) {
  standingApple();
  struct Place {
    Vec2 at;
    int z;
  } expected[] = {{{0, 0}, 10}, {{10, -5}, 20}, {{20, 5}, 30}, {{7, 7}, 3}};
  std::vector<Node*> stars;
  for (const Place& p : expected) {
    Node* star = addBlock({900, 100}, 20, 20);
    star->setPosition({7, 7});
    star->setZOrder(3);
    auto* c = addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE);
    audio().clearRecords();
    pawn_takestar(get_pawn(apple->gameObject()), c);
    EXPECT_EQ(star->parent(), apple);
    EXPECT_EQ(star->position(), p.at);
    EXPECT_EQ(star->zOrder(), p.z);
    EXPECT_EQ(appleSounds(), std::vector<std::string>{"ENEMY_RED_gotstar_1"});
    stars.push_back(star);
  }
  EXPECT_EQ(applePawn().starCount(), 4);
  // A crush drops all four into the level where they were seen; the count stays.
  Vec2 second = apple->localToWorld({10, -5});
  applePawn().dieSmash();
  for (Node* s : stars) EXPECT_EQ(s->parent(), scene);
  EXPECT_EQ(stars[1]->position(), second);
  EXPECT_EQ(levelCalls.callsOf("dropStar").size(), 4u);
  EXPECT_EQ(applePawn().starCount(), 4);
}

}  // namespace
}  // namespace quop::actor::testing
