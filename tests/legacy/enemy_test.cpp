// The earlier enemies: what the sight ray sees through, the chase past obstacles, gaps, the
// attack on the hero and the bush that hides him, and the pineapple's attack cycle.
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "tests/legacy/legacy_world.h"
#include "tests/support/sound_files.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace enemy_fields;
using namespace player_fields;

namespace {

// Drives red apples, and further down a pineapple, through single AI steps, hand-made contacts or
// whole physics steps, and reads state, direction and velocity back from the actor's record. What
// an enemy saw last is kept in that record, so tests of a change in sight need one AI step before
// the change and one after it. Most tests run a table of cases in one scene, where each pass
// releases its nodes and steps once before the next builds in the same places. The pineapple is
// put together and hooked up by hand, then timed by counting steps.
class EnemyTest : public LegacyWorldTest {
 protected:
  // A red apple at x = 0 facing right, its feet on the ground at y = 0 (not stepped yet).
  Node* appleOnGround() { return makeRedApple({0, -30}); }
  // One AI step of the red apple, as its update runs it.
  static void think(Node* apple) {
    // Only the controller runs, with no physics step and no pawn update, so what changes in the
    // record is the controller's own decision.
    UserComponent* comp = appleOf(apple);
    controllerOf(*comp)->updateController(*comp);
  }
  // The hero at x on the ground, started, facing `direction`; not stepped.
  Node* heroAt(double x, int direction) {
    // A position is the middle of the figure and y grows downwards, so half his height above 0
    // puts his feet on the ground line.
    makeHero({x, -PLAYER_HEIGHT / 2}, direction);
    return hero;
  }
  // This flag outlasts the AI step, and a change in it, not its value, makes the enemy change
  // state.
  static bool sawHero(Node* apple) { return LAST_SAW_PLAYER.get(recordOf(apple)); }
};

enum class Between { Nothing, Switch, ExplosionSensor, PlainSensor, Wall, WallBehind };

struct SightCase {
  const char* what;
  Between between;
  double heroX;
  // Also decides where his front sensor lies: -1 turns it towards the apple, into the path of the
  // ray.
  int heroDirection;
  bool seen;
};

TEST_F(EnemyTest, TheSightRaySeesThroughSwitchesExplosionSensorsAndTheHerosSensors) {
  const SightCase cases[] = {
      {"nothing between", Between::Nothing, 200, 1, true},
      {"a lever switch between", Between::Switch, 200, 1, true},
      {"an explosive's range sensor between", Between::ExplosionSensor, 200, 1, true},
      {"his front sensor lying between", Between::Nothing, 200, -1, true},
      {"a plain sensor between", Between::PlainSensor, 200, 1, false},
      {"a wall between", Between::Wall, 200, 1, false},
      {"a wall behind him", Between::WallBehind, 200, 1, true},
      {"only his sensor within sight", Between::Nothing, 390, -1, false},
  };
  addGround(-500, 1500, 0);
  for (const SightCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* thing = nullptr;
    switch (c.between) {
      case Between::Nothing:
        break;
      case Between::Switch:
        thing = addObject({100, -50}, 20, 200, GAMEPLAY_SWITCH_TYPE);
        break;
      case Between::ExplosionSensor:
        thing = addBlock({100, -50}, 20, 200);
        fixture(thing)->setSensor(true);
        // The tag is all that sets this block apart from the plain sensor below, which does stop
        // the ray.
        fixture(thing)->setTag(EXPLOSION_SENSOR_TYPE);
        break;
      case Between::PlainSensor:
        thing = addBlock({100, -50}, 20, 200);
        fixture(thing)->setSensor(true);
        break;
      case Between::Wall:
        thing = addBlock({100, -50}, 20, 200);
        break;
      case Between::WallBehind:
        thing = addBlock({c.heroX + 40, -50}, 20, 200);
        break;
    }
    Node* apple = appleOnGround();
    heroAt(c.heroX, c.heroDirection);
    // Capturing starts after the scene is set up, so the message looked for can only come from the
    // AI step.
    LogCapture log;
    think(apple);
    EXPECT_EQ(sawHero(apple), c.seen);
    // Not seeing him is no change from how a new apple starts, so it stays INVALID, the state of
    // an apple that was never stepped.
    EXPECT_EQ(stateOf(apple), c.seen ? RUNNING : INVALID);
    EXPECT_EQ(log.contains("I gotta you! Player!"), c.seen);
    // The answer changes nothing while it stays the same.
    ACTION_STATE.set(recordOf(apple), WALKING);
    // With the hero still in sight, an AI step that acted on the answer again would put RUNNING
    // back over the WALKING written by hand.
    think(apple);
    EXPECT_EQ(stateOf(apple), WALKING);
    for (Node* n : {apple, hero, thing})
      if (n) n->release();
    steps(1);
  }
}

TEST_F(EnemyTest, LosingSightOfTheHeroItWalksOrStandsAsItsSettingSays) {
  addGround(-500, 1500, 0);
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stops when idle" : "walks when idle");
    Node* apple = appleOnGround();
    STOP_WHEN_IDLE.set(recordOf(apple), stop);
    heroAt(200, 1);
    think(apple);
    // Losing him needs a sighting first; without one the later AI step would have no change to
    // react to.
    ASSERT_EQ(stateOf(apple), RUNNING);
    hero->release();
    steps(1);
    think(apple);
    EXPECT_FALSE(sawHero(apple));
    EXPECT_EQ(stateOf(apple), stop ? STANDING : WALKING);
    apple->release();
    steps(1);
  }
}

TEST_F(EnemyTest, AChasingEnemyRunsOnPastAnObstacleAnIdleOneTurnsBack) {
  addGround(-500, 1500, 0);
  for (bool chasing : {true, false}) {
    SCOPED_TRACE(chasing ? "chasing" : "idle");
    // Below its eyes, in the way of its feet.
    Node* low = addBlock({45, -22.5}, 20, 45);
    Node* apple = appleOnGround();
    // The block's top is at y = -45, so the hero is seen over it and the chase starts in the same
    // AI step that meets the obstacle.
    if (chasing) heroAt(200, 1);
    LogCapture log;
    think(apple);
    EXPECT_EQ(DIRECTION.get(recordOf(apple)), chasing ? 1 : -1);
    EXPECT_EQ(log.contains("I will collide with something! GOD!"), !chasing);
    for (Node* n : {apple, low, chasing ? hero : nullptr})
      if (n) n->release();
    steps(1);
  }
  // Sensors, switches and actors ahead are no obstacles.
  Node* sensor = addBlock({45, -30}, 20, 20);
  fixture(sensor)->setSensor(true);
  addObject({45, -30}, 10, 10, GAMEPLAY_SWITCH_TYPE);
  makeRedApple({40, -1000}, false, false)->setPosition({45, -30});
  Node* apple = appleOnGround();
  // All three things lie around x = 45 at once, so taking even one of them for an obstacle would
  // turn the direction to -1.
  think(apple);
  EXPECT_EQ(DIRECTION.get(recordOf(apple)), 1);
}

struct GapCase {
  const char* what;
  // With both set, avoidTrap wins: the first case turns back and does not jump.
  bool avoidTrap, leapOfFaith;
  ActionState state;
  ActionState stateAfter;
  int directionAfter;
};

TEST_F(EnemyTest, AtAGapItTurnsBackOrLeapsOrWalksOnAndWhileFallingItDoesNotLook) {
  const GapCase cases[] = {
      {"avoiding gaps", true, true, WALKING, WALKING, -1},
      {"a leap of faith", false, true, WALKING, JUMP, 1},
      {"neither", false, false, WALKING, WALKING, 1},
      {"falling", true, true, FALLING, FALLING, 1},
      {"bounced away", true, true, BOUNCEAWAY, BOUNCEAWAY, 1},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The ground ends at x = 10, so the apple at 0 still stands over it while the gap lies just
    // ahead.
    Node* ledge = addGround(-500, 10, 0);
    Node* apple = appleOnGround();
    Table& r = recordOf(apple);
    AVOID_TRAP.set(r, c.avoidTrap);
    LEAP_OF_FAITH.set(r, c.leapOfFaith);
    getPawn(*apple->gameObject())->changeAction(*apple->gameObject(), WALKING);
    // Written straight into the record, so FALLING and BOUNCEAWAY are set without going through
    // changeAction.
    ACTION_STATE.set(r, c.state);
    LogCapture log;
    think(apple);
    EXPECT_EQ(stateOf(apple), c.stateAfter);
    EXPECT_EQ(DIRECTION.get(r), c.directionAfter);
    // A walking enemy notices the gap whatever its two settings are; they only choose what it does
    // about it.
    EXPECT_EQ(log.contains("Trap in the way!"), c.state == WALKING);
    if (c.stateAfter == JUMP) {
      // It keeps its walking speed across and gains the jump speed upwards, which is negative
      // because y grows downwards.
      EXPECT_EQ(vec(r, VELOCITY), (Vec2{PAWN_WALK_SPEED, -PAWN_JUMP_SPEED}));
    }
    apple->release();
    ledge->release();
    steps(1);
  }
}

struct AttackCase {
  const char* what;
  // Measured from the apple at x = 0. Its sign gives the side of the blow, and his direction then
  // makes it front or back: at 60 facing right the apple is behind him, so he dies by
  // ATTACKBACKDIE.
  double heroX;
  int heroDirection;
  ActionState heroDies;  // INVALID: he lives
  bool inBush = false;
  bool sensorTouched = false;
};

TEST_F(EnemyTest, TouchingTheHerosBodyItAttacksAndKillsHimUnlessHeHidesInABush) {
  const AttackCase cases[] = {
      {"on his left, he faces right", 60, 1, ATTACKBACKDIE},
      {"on his left, he faces left", 60, -1, ATTACKFRONTDIE},
      {"on his right, he faces right", -60, 1, ATTACKFRONTDIE},
      {"on his right, he faces left", -60, -1, ATTACKBACKDIE},
      {"level with him, counted as on his left", 0, 1, ATTACKBACKDIE},
      {"he hides in a bush", 60, 1, INVALID, true},
      {"only his front sensor touched", 60, 1, INVALID, false, true},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The apple is a thousand units above him, so nothing really touches and the contact passed in
    // below is the only one.
    Node* apple = makeRedApple({0, -1000});
    heroAt(c.heroX, c.heroDirection);
    IN_BUSH.set(heroRecord(), c.inBush);
    // Tag 0 finds his body, the one fixture of his whose touch may start an attack.
    Fixture& touched =
        *findFixtureByTag(*hero->gameObject(), c.sensorTouched ? PLAYER_SENSOR_TYPE : 0);
    ContactPoint point{{20, -30}, {1, 0}};
    LogCapture log;
    controllerOf(*appleOf(apple))
        ->beginContact(*fixture(apple), touched, ContactPoints(&point, 1), -1);
    bool attacked = c.heroDies != INVALID;
    EXPECT_EQ(stateOf(apple), attacked ? ATTACK : INVALID);
    // A started hero who has not been stepped is FALLING, so that state shows he was left alone.
    EXPECT_EQ(heroState(), attacked ? c.heroDies : FALLING);
    EXPECT_EQ(log.contains("Contact player!"), attacked);
    apple->release();
    hero->release();
    steps(1);
  }
  // A hero component without the flag (never started) counts as hidden.
  Node* apple = makeRedApple({0, -1000});
  // Same place and direction as the first case, where he is killed, so only the missing flag can
  // hold the attack back.
  Node* unstarted = createPlayer(*scene, 60, -1000, 1);
  ContactPoint point{{20, -30}, {1, 0}};
  controllerOf(*appleOf(apple))
      ->beginContact(*fixture(apple), *fixture(unstarted), ContactPoints(&point, 1), -1);
  EXPECT_EQ(stateOf(apple), INVALID);
}

TEST_F(EnemyTest, AHeroInABushWalksPastTheRedAppleUnharmed) {
  addGround(-500, 1500, 0);
  // The bush covers x from 100 to 500, with the apple starting inside it; as a sensor it lets both
  // walk through.
  Node* bush = addBlock({300, -50}, 400, 100, BUSH_COLLISION_TYPE);
  fixture(bush)->setSensor(true);
  makeWalkingHero(0, 0);
  Node* apple = makeRedApple({350, -30.5}, /*facingLeft=*/true);
  for (int i = 0; i < 200; ++i) {
    steps(1);
    // Asserted at every step, so a failure stops at the moment he dies and names it.
    ASSERT_TRUE(pawnIsAlive(*hero->gameObject())) << "step " << i;
  }
  EXPECT_GT(hero->position().x, 480) << "he crawled through";
  (void)apple;
}

// --- The pineapple: no component kind owns one, so the test wires it as an owner would.
void updatePineapple(UserComponent& comp) {
  // Pawn first, then controller, so the controller decides on the state the pawn has just brought
  // up to date. The start and contact calls below keep the same order.
  pawnOf(comp)->updatePawn(comp);
  controllerOf(comp)->updateController(comp);
}

class PineappleTest : public EnemyTest {
 protected:
  // Adds sprite, picture, sound and body before making the pawn and controller, and starts these
  // two before the contact callbacks and the update are hooked up, so no callback reaches an actor
  // that has not started.
  Node* makePineapple(Vec2 at) {
    Node* n = scene->addChild(Node::create("pineapple"));
    n->setPosition(at);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>();
    auto* sound = go.add<AudioSource>();
    // A real sound, however short, gives the throw something to play, so that it can be counted in
    // the audio records.
    sound->load(AudioSource::EFFECT, writeToneWav(documents(), "pineapple.wav", 0.05));
    auto* b = go.add<Body>();
    b->setType(BodyType::Dynamic);
    Fixture* f = go.add<Fixture>(b);
    f->setBox(40, 60);
    UserComponent* comp = addUserComponent(go, TEST_ACTOR_TYPE);
    // Some picture for every state, so that the pineapple has a width.
    std::vector<std::string> art(26, "data/gfx/red_apple/stop.yaml");
    PAWN.set(*comp->extraData(), Value(std::make_shared<PineapplePawn>(*comp, art)));
    CONTROLLER.set(*comp->extraData(), Value(std::make_shared<PineappleController>(*comp)));
    pawnOf(*comp)->startPawn(*comp);
    controllerOf(*comp)->startController(*comp);
    // The callbacks capture nothing: each finds the component, and through it the pawn and
    // controller, from the fixture it is called with. Only this one also tells the controller.
    f->setBeginContact([](Fixture& self, Fixture& other, ContactPoints p, double s) {
      UserComponent* c = actorComponent(*self.gameObject());
      pawnOf(*c)->beginContact(self, other, p, s);
      controllerOf(*c)->beginContact(self, other, p, s);
    });
    f->setEndContact([](Fixture& self, Fixture& other, ContactPoints p, double s) {
      pawnOf(*actorComponent(*self.gameObject()))->endContact(self, other, p, s);
    });
    f->setPreSolve([](Fixture& self, Fixture& other, ContactPoints p, double s) {
      return pawnOf(*actorComponent(*self.gameObject()))->presolve(self, other, p, s);
    });
    comp->setFunction("onUpdate", boundFunction("test.updatePineapple", &updatePineapple));
    return n;
  }
  // Looks at direct children of the scene and returns the first match, so it cannot tell one
  // banana from two; the test counts the scene's children for that.
  Node* findBanana() const {
    for (const auto& child : scene->children())
      if (child->name() == "banana") return child.get();
    return nullptr;
  }
};

TEST_F(PineappleTest, ItStandsWhereItLandsAttacksAfterMoreThanFourSecondsAndThrowsABanana) {
  addGround(-500, 500, 0);
  Node* pineapple = makePineapple({0, -30.5});
  steps(2);
  EXPECT_EQ(stateOf(pineapple), STANDING);
  // 2 + 238 = 240 steps of 1/60 s make exactly four seconds; the next step is the first one past
  // them.
  steps(238);
  EXPECT_EQ(stateOf(pineapple), STANDING) << "four seconds are not more than four";
  steps(1);
  ASSERT_EQ(stateOf(pineapple), ATTACK);
  // Counted once the attack has begun, so the one sound added later belongs to the throw.
  size_t sounds = audio().records(AudioRecord::Kind::PlayEffect).size();
  // 40 steps are 0.667 s, just short of 0.67; the 41st makes 0.683 s and lets the banana go.
  steps(40);
  EXPECT_EQ(findBanana(), nullptr) << "0.67 s into the attack, not yet";
  steps(1);
  Node* banana = findBanana();
  ASSERT_NE(banana, nullptr);
  EXPECT_EQ(banana->gameObject()->get<BitmapSource>()->descFilename(), BANANA_DESCRIPTION);
  EXPECT_EQ(body(banana)->type(), BodyType::Dynamic);
  Vec2 size = banana->gameObject()->get<Sprite>()->contentSize();
  // With an empty picture the two size checks below would compare zero with zero and prove
  // nothing.
  ASSERT_GT(size.x, 0);
  EXPECT_NEAR(fixture(banana)->halfWidth(), 0.35 * size.x, 1e-6);
  EXPECT_NEAR(fixture(banana)->halfHeight(), 0.25 * size.y, 1e-6);
  double width = pineapple->gameObject()->get<Sprite>()->contentSize().x;
  // Just ahead of it at its height (and one physics step of falling since).
  EXPECT_NEAR(banana->position().x, pineapple->position().x + 0.4 * width, 1e-6);
  EXPECT_NEAR(banana->position().y, pineapple->position().y, 0.5);
  EXPECT_EQ(audio().records(AudioRecord::Kind::PlayEffect).size(), sounds + 1);
  steps(60);
  // The three are the ground, the pineapple and the banana.
  EXPECT_EQ(scene->childCount(), 3u) << "one banana per attack";
  // The attack ends with its animation; the next one comes four seconds of waiting later.
  animationEnds(pineapple);
  EXPECT_EQ(stateOf(pineapple), STANDING);
  // The full 240 steps pass again, so the wait is counted from the end of the attack and not from
  // its start.
  steps(240);
  EXPECT_EQ(stateOf(pineapple), STANDING);
  steps(1);
  EXPECT_EQ(stateOf(pineapple), ATTACK);
  // An attack whose animation ends within 0.67 s throws nothing.
  steps(20);
  animationEnds(pineapple);
  // One more second is enough for a late throw to show, yet too short for another attack to begin;
  // the count of three still includes the first banana.
  steps(60);
  EXPECT_EQ(scene->childCount(), 3u);
}

}  // namespace
}  // namespace quop::legacy_actor::testing
