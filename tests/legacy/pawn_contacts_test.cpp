// The earlier pawn's and controller's contacts in small worlds: what counts as support, what
// the pawn passes through, landing, turn-around walls with their flip markers, and spikes.
#include "mechanics/flip_marker.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace enemy_fields;

namespace {

class PawnContactsTest : public LegacyWorldTest {};

struct SupportCase {
  const char* what;
  int componentType;  // 0: none
  bool sensor;
  int tag;
  bool supports;
};

TEST_F(PawnContactsTest, FilteredObjectsStillSupportAndExplosionSensorsAreIgnored) {
  const SupportCase cases[] = {
      // The enemy pawn passes a bumper by altogether (the hero's is below).
      {"a bumper", GAMEPLAY_BUMPER_TYPE, false, 0, false},
      {"a rope", GAMEPLAY_ROPE_TYPE, false, 0, true},
      {"another actor", TEST_ACTOR_TYPE, false, 0, true},
      {"a plain sensor", 0, true, 0, true},
      {"an explosive's range sensor", 0, true, EXPLOSION_SENSOR_TYPE, false},
  };
  for (const SupportCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A tall object the red apple starts inside of, so that the touch lasts.
    Node* object = addBlock({0, 300}, 200, 800);
    fixture(object)->setSensor(c.sensor);
    fixture(object)->setTag(c.tag);
    if (c.componentType) addUserComponent(*object->gameObject(), c.componentType);
    Node* apple = makeRedApple({0, 0});
    TRAP_SENSITIVE.set(recordOf(apple), false);
    steps(40);
    EXPECT_EQ(stateOf(apple), c.supports ? INVALID : FALLING);
    EXPECT_EQ(pawnGetContactingFixtures(*apple->gameObject())->length(), c.supports ? 1u : 0u);
    // Not pushed out: it moves down through the thing under its own gravity.
    EXPECT_GT(apple->position().y, 100);
    apple->release();
    object->release();
    steps(1);
  }
  // The hero's pawn counts a bumper as support and is not pushed out of it.
  Node* bumper = addObject({0, 300}, 200, 800, GAMEPLAY_BUMPER_TYPE);
  makeHero({0, 0});
  steps(20);
  EXPECT_EQ(pawnGetContactingFixtures(*hero->gameObject())->at(1), Value(fixture(bumper)));
  EXPECT_GT(hero->position().y, 50);
}

TEST_F(PawnContactsTest, TheGroundLandsAPawnButABumperBelowDoesNot) {
  for (bool bumper : {false, true}) {
    SCOPED_TRACE(bumper ? "a bumper" : "ground");
    Node* below = addGround(-300, 300, 100);
    if (bumper) addUserComponent(*below->gameObject(), GAMEPLAY_BUMPER_TYPE);
    Node* apple = makeRedApple({0, 100 - 30.5});
    steps(3);
    EXPECT_EQ(stateOf(apple), bumper ? INVALID : WALKING);
    apple->release();
    below->release();
    steps(1);
  }
}

struct WallCase {
  const char* what;
  Vec2 wallCentre;
  Vec2 wallSize;
  int startDirection;
  int directionAfter;
};

TEST_F(PawnContactsTest, ATurnAroundWallTurnsThePawnFromTheSideAndItsMarkersWobbleInEveryCase) {
  setupFlipMarker();
  const WallCase cases[] = {
      {"a wall on its right", {60, -50}, {40, 100}, 1, -1},
      {"a wall on its left", {-60, -50}, {40, 100}, -1, 1},
      {"a flipper floor under it", {0, 50}, {400, 100}, 1, 1},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool floor = c.wallCentre.y > 0;
    Node* ground = floor ? nullptr : addGround(-300, 300, 0);
    Node* wall = addBlock(c.wallCentre, c.wallSize.x, c.wallSize.y, FLIPPER_COLLISION_TYPE);
    Node* marker = wall->addChild(Node::create("marker"));
    UserComponent* markerComp = addUserComponent(*marker->gameObject(), GAMEPLAY_FLIPMAKER_TYPE);
    initFlipMakerComponent(*markerComp);
    Node* apple = makeRedApple({0, -30.5}, c.startDirection < 0);
    // Walls only: the obstacle ray would turn it before it touches one.
    COLLISION_SENSITIVE.set(recordOf(apple), false);
    steps(45);
    EXPECT_EQ(DIRECTION.get(recordOf(apple)), c.directionAfter);
    EXPECT_TRUE(flip_marker_fields::PLAYING.get(*markerComp->extraData()));
    for (Node* n : {apple, wall, ground})
      if (n) n->release();
    steps(1);
  }
}

TEST_F(PawnContactsTest, TheHeroIsTurnedAtEveryPreSolveOfASideTouchTheRedAppleOnlyWhenItBegins) {
  for (bool isHero : {true, false}) {
    SCOPED_TRACE(isHero ? "the hero" : "the red apple");
    Node* wall = addBlock({100, 0}, 40, 200, FLIPPER_COLLISION_TYPE);
    // Paused against the wall on its right (1 into it), so that the touch lasts.
    Node* actor =
        isHero ? makeHero({80 - PLAYER_WIDTH / 2 + 1, 0}) : makeRedApple({80 - 20 + 1, 0});
    getPawn(*actor->gameObject())->pause(true);
    Table& r = recordOf(actor);
    // The red apple's rays would turn it too.
    COLLISION_SENSITIVE.set(r, false);
    TRAP_SENSITIVE.set(r, false);
    steps(1);
    EXPECT_EQ(DIRECTION.get(r), -1) << "turned when the touch began";
    for (int i = 0; i < 5; ++i) {
      DIRECTION.set(r, 1);
      steps(1);
      EXPECT_EQ(DIRECTION.get(r), isHero ? -1 : 1) << "step " << i;
    }
    actor->release();
    wall->release();
    steps(1);
  }
}

TEST_F(PawnContactsTest, SpikesKillAPawnThatTouchesThem) {
  addGround(-300, 300, 0);
  addBlock({80, -10}, 40, 20, SPIKE_COLLISION_TYPE);
  Node* apple = makeRedApple({0, -30.5});
  EXPECT_GT(stepsUntil(apple, SPIKEDIE, 90), 0);
  EXPECT_FALSE(pawnIsAlive(*apple->gameObject()));
}

}  // namespace
}  // namespace quop::legacy_actor::testing
