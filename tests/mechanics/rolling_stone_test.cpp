// The rolling stone: rolling fast into the hero or the red apple it crushes them, resting it
// does not, a rider is never crushed; dust against the motion and the rumble while it is
// fast; the ride achievement; pause and resume (a stone without dust stays quiet); a stone
// that waits for "onAction"; broken stones; its ids through a level file.
#include "mechanics/rolling_stone.h"

#include <cmath>

#include "actor/enemy/redapple/redapple.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/pawn.h"
#include "actor/player/player_constants.h"
#include "engine/base/time.h"
#include "engine/gfx/particle_emitter.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

namespace ra = actor::enemy::redapple;

// The tests drive the stone in two ways. Some let the physics world run, on a level played from a
// file. Others switch the world off, set a velocity and call the stone fixture's own contact
// callbacks through touch(), so that the position, speed and normal that reach the crushing and
// dust rules are exactly the ones written in the test.
class RollingStoneTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    ra::setupRedApple();
    loadSounds({"MECNIC_ROCK_roll_1", "ENEMY_RED_die_1", "ENEMY_RED_attack_1", "ENEMY_RED_chase_1",
                "ENEMY_RED_chase_2", "ENEMY_RED_jump_1"});
    // The achievement port is replaced by a recording slot, so that the ride test can count the
    // calls and read their arguments.
    arbiter_records::port().updateAchievement = calls.slot("updateAchievement");
  }
  // A stone of radius 50 with a dynamic body, with or without its dust emitter.
  Node* addStone(Vec2 at, bool dust = true) {
    // The radius of 50 is repeated in touch(), which puts its contact point on the stone's rim;
    // change both together.
    Node* n = addCircle(at, 50, BodyType::Dynamic);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/rollingstone.yaml");
    // The emitter starts paused, and the dust test counts particles exactly, so that count rests
    // on what the stone's contacts throw.
    if (dust) n->gameObject()->add<ParticleEmitter>()->setPaused(true);
    add(n, GAMEPLAY_ROLLINGSTONE_TYPE, initRollingStoneComponent);
    return n;
  }
  // A red apple on the ground whose top is at `top`, walking its way.
  Node* addApple(double x, double top, int direction) {
    Node* n = scene->addChild(Node::create("redApple"));
    // y grows downwards, so subtracting half the height and the collision offset stands the apple
    // on `top`, and the last 1 leaves a small gap above the ground.
    n->setPosition({x, top - (ra::REDAPPLE_HEIGHT / 2 + ra::REDAPPLE_COLLISION_OFFSET_Y) - 1});
    GameObject& go = *n->gameObject();
    // Only the sign of `direction` matters: a negative one flips the sprite to face left.
    go.add<Sprite>()->setFlipHorizontal(direction < 0);
    go.add<BitmapSource>();
    auto* b = go.add<Body>();
    b->setType(BodyType::Dynamic);
    go.add<Fixture>(b)->setBox(10, 10);
    ra::initRedAppleComponent(*addUserComponent(go, GAMEPLAY_REDAPPLE_TYPE));
    return n;
  }
  static Table& record(Node* s) { return *comp(s, GAMEPLAY_ROLLINGSTONE_TYPE)->extraData(); }
  static UserComponent& stoneComp(Node* s) { return *comp(s, GAMEPLAY_ROLLINGSTONE_TYPE); }
  // A node without a pawn gives an empty string, which never equals "dead", so a wait for a death
  // runs out instead of crashing.
  static std::string pawnState(Node* n) {
    auto pawn = get_pawn(n->gameObject());
    return pawn ? pawn->getState().asText() : std::string();
  }
  // Counts every looped start on record, including rumbles that have since stopped; rumbling()
  // counts only those still playing. A test needs both to tell "started once" from "playing now".
  static size_t rumbles() {
    size_t n = 0;
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
      n += r.name == "MECNIC_ROCK_roll_1" && r.loop;
    return n;
  }
  static size_t rumbling() {
    size_t n = 0;
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
      if (r.name == "MECNIC_ROCK_roll_1" && audio().effectPlaying(r.id)) ++n;
    return n;
  }
  // The stone's contact rules as its fixture reports a contact with `other` at one point.
  static void touch(Node* stone, Fixture& other, Vec2 normal, bool presolve = false) {
    // The normal points from the stone into the other body. A stone at (500, 300) touched with
    // normal (1, 0) gets its contact point at (550, 300).
    ContactPoint p{stone->position() + normal * 50, normal};
    Fixture& own = *fixture(stone);
    if (presolve)
      own.preSolve()(own, other, ContactPoints(&p, 1), -1);
    else
      own.beginContact()(own, other, ContactPoints(&p, 1), -1);
  }
};

TEST_F(RollingStoneTest, RollingFastItCrushesTheHeroAndTheRedAppleAndRestingItDoesNot) {
  struct Case {
    const char* who;
    double speed;
    bool crushed;
  } cases[] = {
      {"hero", 300, true}, {"hero", 0, false}, {"red apple", 300, true}, {"red apple", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + (c.speed > 0 ? " rolled into" : " at rest"));
    bool apple = std::string(c.who) == "red apple";
    addGround(0, 3000, 550);
    // With radius 50 a centre at 499 puts the stone's lowest point at 549, just above the ground's
    // top at 550.
    addStone({900, 499});
    if (apple) addApple(500, 550, 1);
    ASSERT_NE(playFromFile(), nullptr);
    // The stone and its victim are looked up only after the level has been loaded, because the
    // loaded level has nodes of its own and those are the ones that play.
    Node* stone = nodesWith(GAMEPLAY_ROLLINGSTONE_TYPE)[0];
    Node* victim = apple ? nodesWith(GAMEPLAY_REDAPPLE_TYPE)[0] : nullptr;
    // When the apple is the victim the hero starts at 100, behind it, so the stone coming from 900
    // meets the apple at 500 first.
    startPlay({apple ? 100.0 : 500.0, 510});
    if (!apple) victim = hero;
    body(stone)->setLinearVelocity({-c.speed, 0});
    // stepsUntil gives -1 when the condition never held within its steps, which is what a resting
    // stone must produce.
    int dead = stepsUntil([&] { return pawnState(victim) == "dead"; }, 150);
    if (c.crushed) {
      EXPECT_GT(dead, 0) << pawnState(victim);
    } else {
      EXPECT_EQ(dead, -1);
      EXPECT_LT(victim->position().x, stone->position().x) << "held up by the stone";
    }
    freshLevel();
  }
}

TEST_F(RollingStoneTest, TheHeroPushesAStoneAtHisOwnWalkingPace) {
  addGround(0, 4000, 550);
  addStone({900, 499});
  ASSERT_NE(playFromFile(), nullptr);
  Node* stone = nodesWith(GAMEPLAY_ROLLINGSTONE_TYPE)[0];
  startPlay({500, 510});
  auto anim = [&] { return actor::getPawn(*hero->gameObject())->getCurrentAnimation(); };
  // The first push animation marks the moment he has reached the stone, so the approach is not
  // part of the measured distance.
  ASSERT_GT(stepsUntil([&] { return anim() == actor::player::ANIM_BEGINPUSH; }, 200), 0);
  steps(10);  // the stone gathers speed
  double heroFrom = hero->position().x, stoneFrom = stone->position().x;
  // Sixty steps are one second, so the distance covered can be compared directly with WALK_SPEED.
  steps(60);
  EXPECT_EQ(heroState(), "walk");
  double pace = actor::player::WALK_SPEED;
  EXPECT_GT(hero->position().x - heroFrom, 0.9 * pace) << "a second of pushing";
  EXPECT_LT(hero->position().x - heroFrom, 1.01 * pace);
  EXPECT_GT(stone->position().x - stoneFrom, 0.9 * pace) << "the stone goes at his pace";
  EXPECT_GT(stone->position().x, hero->position().x) << "ahead of him";
}

TEST_F(RollingStoneTest, OnlyAPawnLevelWithOrBelowTheCentreThatTheStoneMovesIntoFastDies) {
  // A positive y in heroAt is below the stone's centre. The rows at 150 and 100 bracket the speed
  // limit from both sides, and "rolling away" has a high speed whose part along the normal is
  // -300, so speed alone must not kill.
  struct Case {
    const char* what;
    Vec2 heroAt;  // from the stone's centre
    Vec2 velocity, normal;
    bool dies;
  } cases[] = {
      {"rolled into from the side", {80, 20}, {300, 0}, {1, 0}, true},
      {"level with the centre", {80, 0}, {150, 0}, {1, 0}, true},
      {"a rider on top", {0, -90}, {0, 300}, {0, -1}, false},
      {"above the centre, rolled into", {80, -10}, {300, 0}, {1, 0}, false},
      {"slow", {80, 20}, {100, 0}, {1, 0}, false},
      {"rolling away", {80, 20}, {-300, 0}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* stone = addStone({500, 300});
    hero = create_player(scene, 500 + c.heroAt.x, 300 + c.heroAt.y, 1, false);
    visit(*scene, "onStart");
    physicsWorld().setEnabled(false);  // the stone keeps the velocity it is given
    body(stone)->setLinearVelocity(c.velocity);
    touch(stone, *hero->gameObject()->get<Fixture>(), c.normal, true);
    EXPECT_EQ(heroState() == "dead", c.dies);
    physicsWorld().setEnabled(true);
    freshLevel();
  }
  // The hero's sensors and loose bodies are never crushed.
  Node* stone = addStone({500, 300});
  // He stands at the offset (80, 20) and the stone moves at 300, as in the table's first, deadly
  // row.
  hero = create_player(scene, 580, 320, 1, false);
  Node* box = addBox({580, 320}, 10, 10, BodyType::Dynamic);
  visit(*scene, "onStart");
  physicsWorld().setEnabled(false);
  body(stone)->setLinearVelocity({300, 0});
  touch(stone, *findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE), {1, 0});
  touch(stone, *fixture(box), {1, 0});
  EXPECT_NE(heroState(), "dead");
  physicsWorld().setEnabled(true);
}

TEST_F(RollingStoneTest, FastItThrowsDustAgainstItsMotionAndRumblesOnceAndSlowItFallsQuiet) {
  Node* stone = addStone({500, 300});
  Node* bare = addStone({900, 300}, false);
  Node* ground = addBlock({500, 400}, 100, 10);
  visit(*scene, "onStart");
  physicsWorld().setEnabled(false);
  auto& dust = *stone->gameObject()->get<ParticleEmitter>();
  // The speed is 250, from 200 and 150, so the reversed unit direction is (0.8, 0.6), which the
  // dust must follow.
  for (Node* s : {stone, bare}) body(s)->setLinearVelocity({-200, -150});
  for (int i = 0; i < 3; ++i)
    for (Node* s : {stone, bare}) touch(s, *fixture(ground), {0, 1}, true);
  ASSERT_EQ(dust.particles().size(), 3u) << "one a contact point a pre-solve";
  EXPECT_NEAR(dust.particles()[0].direction.x, 0.8, 1e-9) << "against the motion";
  EXPECT_NEAR(dust.particles()[0].direction.y, 0.6, 1e-9);
  // Six fast pre-solves were reported, three for each stone, yet only one loop may start: the
  // playedSound flag keeps later contacts from starting another, and the stone without an emitter
  // stays silent.
  EXPECT_EQ(rumbles(), 1u) << "started once, and only for the stone with dust";
  EXPECT_TRUE(record(stone).getBool("playedSound"));
  EXPECT_FALSE(record(bare).getBool("playedSound"));
  body(stone)->setLinearVelocity({-50, 0});
  // Slowing the body is not enough for the test: the stone judges its speed when a contact is
  // reported, so one more pre-solve is needed to end the rumble.
  touch(stone, *fixture(ground), {0, 1}, true);
  EXPECT_EQ(rumbling(), 0u);
  EXPECT_FALSE(record(stone).getBool("playedSound"));
  EXPECT_EQ(dust.particles().size(), 3u);
  physicsWorld().setEnabled(true);
}

TEST_F(RollingStoneTest, ARideOfMoreThanFourSecondsEarnsTheAchievementWhenTheHeroLeaves) {
  struct Case {
    int steps;
    bool paused;
    bool earned;
  } cases[] = {{240, false, false}, {246, false, true}, {300, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Node* stone = addStone({500, 300});
    hero = create_player(scene, 2000, 0, 1, false);  // far from it: only these contacts
    visit(*scene, "onStart");
    Fixture& own = *fixture(stone);
    Fixture& heroBody = *hero->gameObject()->get<Fixture>();
    steps(1);  // the stopwatch's clock is under way
    if (c.paused) stoneComp(stone).call("onPause");
    own.beginContact()(own, heroBody, {}, 0);
    steps(c.steps);
    own.endContact()(own, heroBody, {}, 0);
    EXPECT_EQ(calls.callsOf("updateAchievement").size(), c.earned ? 1u : 0u);
    // The flag stays set after the 240-step ride, is cleared by the one that earned the
    // achievement, and is not set after a ride on a paused stone.
    EXPECT_EQ(record(stone).getBool("isPlayerOnMe"), !c.earned && !c.paused);
    if (c.earned) {
      auto call = calls.callsOf("updateAchievement")[0];
      EXPECT_EQ(call.args[0], Value("ingame_1007"));
      EXPECT_EQ(call.args[1], Value(100));
    }
    // Without clearing the recorded calls, the achievement earned in the second case would be
    // counted again in the third.
    calls.clear();
    freshLevel();
  }
  // Only the hero's body rides: his sensors start nothing.
  Node* stone = addStone({500, 300});
  hero = create_player(scene, 500, 200, 1, false);
  visit(*scene, "onStart");
  Fixture& own = *fixture(stone);
  own.beginContact()(own, *findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE), {}, 0);
  EXPECT_FALSE(record(stone).getBool("isPlayerOnMe"));
}

TEST_F(RollingStoneTest, PauseSilencesEveryStoneAndResumeRumblesOnlyThoseWithDust) {
  Node* stone = addStone({500, 300});
  Node* bare = addStone({900, 300}, false);
  visit(*scene, "onStart");
  // The rumble is started directly, with no fast contact needed, so that the pause has something
  // to silence.
  playRollingStoneSound(stoneComp(stone));
  EXPECT_EQ(rumbling(), 1u);
  visit(*scene, "onPause");
  EXPECT_EQ(rumbling(), 0u);
  EXPECT_TRUE(record(stone).getBool("isPaused"));
  visit(*scene, "onResume");
  EXPECT_FALSE(record(stone).getBool("isPaused"));
  EXPECT_FALSE(record(bare).getBool("isPaused"));
  EXPECT_EQ(rumbling(), 1u) << "the stone with dust, until its contacts settle it";
  EXPECT_FALSE(record(bare).getBool("playedSound")) << "nothing would ever stop it";
  // At rest on the ground its contacts stop the rumble again.
  addBlock({500, 400}, 300, 20);
  ASSERT_GT(stepsUntil([] { return rumbling() == 0; }, 120), 0);
  visit(*scene, "onEnd");
  EXPECT_EQ(rumbling(), 0u);
  // Muted, the rumble has no instance, and stopping it is harmless.
  AudioManager::mute(true);
  playRollingStoneSound(stoneComp(stone));
  // The flag says that a rumble was asked for, not that one can be heard, so it is set even while
  // muted and stopping must still clear it.
  EXPECT_TRUE(record(stone).getBool("playedSound"));
  stopRollingStoneSound(stoneComp(stone));
  EXPECT_FALSE(record(stone).getBool("playedSound"));
}

TEST_F(RollingStoneTest, AStoneThatWaitsHangsStillUntilOnAction) {
  Node* stone = addStone({500, 300});
  // This has to be set before onStart, which is where the stone is put to sleep or left free.
  record(stone).set("initActive", false);
  visit(*scene, "onStart");
  steps(30);
  EXPECT_EQ(stone->position(), (Vec2{500, 300}));
  stoneComp(stone).call("onAction");
  // The second call checks that waking a stone already awake does no harm.
  stoneComp(stone).call("onAction");
  steps(30);
  EXPECT_GT(stone->position().y, 330) << "falling";
}

TEST_F(RollingStoneTest, BrokenStonesStopWithTheirErrors) {
  LogCapture log;
  // This node has neither body nor fixture, yet the fixture error is expected only once, from the
  // other node: the start must stop at the first thing it lacks.
  Node* nothing = scene->addChild(Node::create("nothing"));
  add(nothing, GAMEPLAY_ROLLINGSTONE_TYPE, initRollingStoneComponent)->call("onStart");
  Node* bodyOnly = addBody({0, 0}, BodyType::Dynamic);
  add(bodyOnly, GAMEPLAY_ROLLINGSTONE_TYPE, initRollingStoneComponent)->call("onStart");
  EXPECT_EQ(log.count("No physics body attached, rolling stone will fail."), 1u);
  EXPECT_EQ(log.count("No physics fixture attached, rolling stone will fail."), 1u);
  // A start that stopped at an error must not have bound onEnd.
  EXPECT_EQ(comp(bodyOnly, GAMEPLAY_ROLLINGSTONE_TYPE)->function("onEnd"), nullptr);
  // A contact rule for a stone that lost its body.
  Node* stone = addStone({500, 300});
  hero = create_player(scene, 580, 320, 1, false);
  visit(*stone, "onStart");
  Fixture& own = *fixture(stone);
  // The callback is copied while the stone is whole, so that it can still be called once the body
  // is gone; it must then log its error and return false.
  PreSolveFunction keep = own.preSolve();
  stone->gameObject()->removeComponent(body(stone));
  ContactPoint p{{550, 300}, {1, 0}};
  EXPECT_FALSE(keep(own, *hero->gameObject()->get<Fixture>(), ContactPoints(&p, 1), -1));
  EXPECT_EQ(log.count("Body not found, internal error!"), 1u);
}

TEST_F(RollingStoneTest, ALevelFileKeepsItsFieldAndNamesItsFunctionsByTheirIds) {
  Node* s = addStone({500, 300});
  record(s).set("initActive", false);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = nodesWith(GAMEPLAY_ROLLINGSTONE_TYPE)[0];
  UserComponent& c = stoneComp(loaded);
  // The default is true, so a field lost in the file would read as true and fail here.
  EXPECT_FALSE(c.extraData()->getBool("initActive", true));
  visit(*level, "onStart");
  // A waiting stone hangs still because its start disables the body.
  EXPECT_FALSE(body(loaded)->enabled());
  const Permanents& p = PlutoPersist::permanents();
  const int64_t base = int64_t{GAMEPLAY_ROLLINGSTONE_TYPE} * 100;
  // The order is part of the level file format: each function's id is the type times 100 plus its
  // place counted from 1, so "RollingStone.start" is base + 1 and "RollingStone.resume" base + 9.
  // Inserting or moving a name would make saved levels point at the wrong functions.
  const char* inOrder[] = {"RollingStone.start",
                           "RollingStone.onAction",
                           "RollingStone.onBeginContact",
                           "RollingStone.onPresolveContact",
                           "RollingStone.playParticleEffect",
                           "RollingStone.determineSmash",
                           "RollingStone.end",
                           "RollingStone.pause",
                           "RollingStone.resume"};
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(p.idOf(Value(functions().find(inOrder[n - 1]))), base + n) << inOrder[n - 1];
  EXPECT_EQ(c.function("onResume"), functions().find("RollingStone.resume"));
  // Saved once started, it still loads with its bound functions.
  EXPECT_TRUE(playFromFile("started.dat"));
  // The second load made new nodes, so the stone is looked up again.
  UserComponent& again = stoneComp(nodesWith(GAMEPLAY_ROLLINGSTONE_TYPE)[0]);
  EXPECT_EQ(again.function("onPause"), functions().find("RollingStone.pause"));
}

}  // namespace
}  // namespace quop::testing
