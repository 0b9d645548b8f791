// The hero's pawn: his deaths and their pictures, the jump's rules, walking off an edge, the
// push pictures, the goal and its star throw, and taking a star.
#include <gtest/gtest.h>

#include "tests/actor/hero_world.h"

namespace quop::actor::testing {
namespace {

// Adds two helpers to HeroTest. Some tests let the simulation run on real ground through
// walking(); others place him in mid-air and drive gotoState, beginContact or the contact list by
// hand, so that one rule is seen without the physics of a level. Tests that loop over cases call
// restart() between them, so that no body, action or recorded sound of one case reaches the next.
class HeroPawnTest : public HeroTest {
 protected:
  // The started hero walking on ground, his soles at 550.
  void walking(Vec2 at = {300, 500}, int facing = 1) {
    // He starts at y 500 with his soles 35 lower, at 535, so he drops 15 onto this ground before
    // the walk begins.
    addGround(0, 3000, 550);
    makeHero(at, facing);
    ASSERT_GT(stepsUntil("walk", 60), 0);
  }
  void restart() {
    clearCallbacks(*scene);
    // Counting down keeps the indexes still to be visited valid, whether or not a released child
    // leaves the list at once.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    // The step comes before clearRecords(), so that whatever it records while the nodes go is
    // dropped too.
    steps(1);
    clearRecords();
  }
};

// The picture depends on the state as well as on the cause. A smash flattens him on the ground but
// pops him when he hangs or climbs, spikes pop him only in the air states, and an attack pops him
// in each row here.
TEST_F(HeroPawnTest, EachDeathShowsItsPictureByWhereHeWas) {
  struct Case {
    const char* state;
    const char* death;
    int anim;
  } cases[] = {
      {"walk", "smash", ANIM_DEAD_SMASH},
      {"hang", "smash", ANIM_DEAD_POP},
      {"climbup", "smash", ANIM_DEAD_POP},
      {"climbdown", "smash", ANIM_DEAD_POP},
      {"walk", "spike", ANIM_DEAD_SPIKE},
      {"air", "spike", ANIM_DEAD_POP},
      {"passiveair", "spike", ANIM_DEAD_POP},
      {"stand", "spike", ANIM_DEAD_SPIKE},
      {"walk", "attack", ANIM_DEAD_POP},
      {"switch", "attack", ANIM_DEAD_POP},
      // Celebrating a pick-up or standing in a kick boot he dies as on the ground.
      {"gotkey", "smash", ANIM_DEAD_SMASH},
      {"gotkey", "spike", ANIM_DEAD_SPIKE},
      {"gotchest", "smash", ANIM_DEAD_SMASH},
      {"gotchest", "attack", ANIM_DEAD_POP},
      {"waitkickass", "spike", ANIM_DEAD_SPIKE},
      {"waitkickass", "smash", ANIM_DEAD_SMASH},
      {"waitkickass", "attack", ANIM_DEAD_POP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.death);
    makeHero({300, 300});
    PlayerPawn& p = pawn();
    std::string s = c.state;
    if (s == "hang") {
      // A freshly made hero is already in "air", so that case needs no transition. The others, but
      // for the hang, go through WALK first.
      hangFrom(hero);
    } else if (s != "air") {
      p.gotoState(state(WALK));
      if (s == "climbup") p.gotoState(state(CLIMBUP));
      if (s == "climbdown") p.gotoState(state(CLIMBDOWN));
      if (s == "passiveair") p.gotoState(state(PASSIVEAIR));
      if (s == "stand") p.gotoState(state(STAND));
      if (s == "switch") p.gotoState(state(SWITCH), Value(ANIM_TOGGLESWITCH1));
      if (s == "gotkey") p.gotoState(state(GOTKEY), Value(ANIM_GOT_KEY));
      if (s == "gotchest") p.gotoState(state(GOTCHEST), Value(ANIM_GOT_CHEST));
      // This state takes the object he waits in. A plain block serves, 600 below him and so clear
      // of his body.
      if (s == "waitkickass")
        p.gotoState(state(WAITKICKASS), Value(addBlock({300, 900}, 40, 20)->gameObject()));
    }
    // Without this check a refused transition would leave him in another state, and the picture
    // would be judged against the wrong row.
    ASSERT_EQ(heroState(), s);
    clearRecords();
    std::string death = c.death;
    // The smash goes through the actor interface while the other two deaths call the pawn
    // directly, so this row also ties pawn_die to the smash picture.
    if (death == "smash") pawn_die(get_pawn(hero->gameObject()));
    if (death == "spike") p.dieSpike();
    if (death == "attack") p.dieAttack();
    EXPECT_EQ(heroState(), "dead");
    EXPECT_EQ(anim(), c.anim);
    EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_die_1"});
    EXPECT_FALSE(p.isAlive());
    EXPECT_TRUE(p.isPaused());
    // A second death finds him dead.
    p.dieSpike();
    // Neither further death may add a sound: the count stays at the one played by the first.
    p.dieSmash();
    EXPECT_EQ(played().size(), 1u);
    restart();
  }
}

TEST_F(HeroPawnTest, AContactThatCrushesOnSpikesKillsOnce) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  Node* ceiling = addBlock({300, 0}, 10, 10);
  Node* spikes = addBlock({300, 600}, 10, 10, BodyType::Static, SPIKE_COLLISION_TYPE);
  // His origin is at y 300 and his body reaches 35 each way, so 265 is his head and 335 his soles.
  // The directions point out of him, one up and one down, which together make the crush.
  ContactPoint up{{300, 265}, {0, -1}}, down{{300, 335}, {0, 1}};
  pawn().beginContact(*hero->gameObject()->get<Fixture>(), *fixture(ceiling), ContactPoints(&up, 1),
                      -11);
  // The ceiling alone does not kill. Clearing here means that the single sound counted below comes
  // from the second contact, which both completes the crush and touches spikes.
  clearRecords();
  pawn().beginContact(*hero->gameObject()->get<Fixture>(), *fixture(spikes),
                      ContactPoints(&down, 1), -12);
  EXPECT_EQ(anim(), ANIM_DEAD_SMASH) << "crushed first; the spike then finds him dead";
  EXPECT_EQ(played().size(), 1u);
}

// Only the contact that began first counts. With his origin at 500, a stone at 400 is above him
// and one at 600 below, so {600, 400} gives the plain speed although a stone is overhead, while
// {400, 600} gives 1.35 times it.
TEST_F(HeroPawnTest, TheJumpTakesOffFasterOnlyFromUnderTheFirstRollingStone) {
  struct Case {
    std::vector<double> stoneYs;  // in the order their contacts began
    double vy;
  } cases[] = {{{400}, -JUMP_SPEED * 1.35},
               {{600}, -JUMP_SPEED},
               {{600, 400}, -JUMP_SPEED},
               {{400, 600}, -JUMP_SPEED * 1.35},
               {{}, -JUMP_SPEED}};
  for (const Case& c : cases) {
    makeHero({300, 500});
    pawn().gotoState(state(WALK));
    for (double y : c.stoneYs) {
      Node* stone = addBlock({300, y}, 10, 10);
      addUserComponent(*stone->gameObject(), GAMEPLAY_ROLLINGSTONE_TYPE);
      // Pushed straight into the contact list, so the order of the case is exactly the order the
      // jump sees.
      pawn().getContactingFixtures()->push(Value(fixture(stone)));
    }
    tap();
    EXPECT_NEAR(pawn().velocity().y, c.vy, 1e-9);
    restart();
  }
}

TEST_F(HeroPawnTest, AnImpulseOfTheLastStepJoinsTheTakeOff) {
  walking();
  pawn_addvelocityimpulse(get_pawn(hero->gameObject()), 150, 0);
  // The impulse has to be one step old when the tap comes: the take-off must still carry its 150
  // on top of the walking speed.
  steps(1);
  tap();
  EXPECT_EQ(pawn().velocity(), (Vec2{WALK_SPEED + 150, -JUMP_SPEED}));
}

TEST_F(HeroPawnTest, WalkingOffAnEdgeFallsWithTheJumpPictureThenTheFallOne) {
  addGround(0, 500, 550);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  int off = stepsUntil("passiveair", 120);
  ASSERT_GT(off, 0);
  // The jump-bottom sensor left the ground while the body's back still stood on it.
  EXPECT_GT(at().x - 10, 500 - 25);
  EXPECT_EQ(anim(), ANIM_JUMP);
  EXPECT_EQ(pawn().velocity().x, WALK_SPEED);
  int fall = 0;
  // The bound of 30 ends the loop if the fall picture never comes; the check after it then reports
  // the failure.
  while (anim() != ANIM_FALL && fall < 30) {
    steps(1);
    ++fall;
  }
  EXPECT_EQ(anim(), ANIM_FALL);
  EXPECT_GE(fall, 6) << "only after more than 0.1 s of unsupported descent";
  EXPECT_LE(fall, 12);
}

TEST_F(HeroPawnTest, PushingABoxShowsThePushPicturesAndNeverStopsHim) {
  walking();
  // A box on the ground in his way, pushed against a wall further on.
  Node* box = addBlock({600, 520}, 60, 60, BodyType::Dynamic);
  // The wall's near face is at 880, so the box, 30 to each side of its centre, can go no further
  // than about 850. From then on he pushes against something that does not give way.
  addBlock({900, 400}, 40, 300);
  while (anim() != ANIM_BEGINPUSH && at().x < 700) steps(1);
  ASSERT_EQ(anim(), ANIM_BEGINPUSH);
  animationEnds();
  EXPECT_EQ(anim(), ANIM_PUSH);
  steps(20);
  EXPECT_GT(box->position().x, 610) << "the world moves the box he walks into";
  steps(120);
  EXPECT_EQ(heroState(), "walk") << "held back while pushing, yet never stopped";
  EXPECT_EQ(anim(), ANIM_PUSH);
  // When the box's contact ends the walk picture is the plain one, even near a hammer.
  // (A small parting: Box2D then ends the contact with no points left.)
  record().set("hammerSensored", 1);
  // Paused, he does not walk after the box and close the gap again before the contact has ended.
  pawn().pause(true);
  box->setPosition({box->position().x + 5, box->position().y});
  steps(2);
  EXPECT_EQ(pawn().getContactingFixtures()->length(), 1u) << "the ground alone";
  EXPECT_EQ(anim(), ANIM_WALK);
}

TEST_F(HeroPawnTest, TheStarThrowFollowsTheCountAtItsTime) {
  // Two stars leave out the middle angle and three fill it. Counts outside one to three, here 0
  // and 4, throw nothing.
  struct Case {
    int stars;
    std::vector<double> angles;
  } cases[] = {{0, {}}, {1, {0}}, {2, {-15, 15}}, {3, {-15, 0, 15}}, {4, {}}};
  for (const Case& c : cases) {
    int count = -1;
    // The answer reads count by reference, so it can change after the goal is reached. Until then
    // it is -1, and a throw that had read it early would not match the case.
    levelCalls.define("GameArbiter.getStarCount", [&count](CallArgs) { return Value(count); });
    makeHero({300, 300});
    pawn().gotoState(state(WALK));
    Node* goal = addBlock({500, 300}, 20, 20);
    UserComponent* g = addUserComponent(*goal->gameObject(), GAMEPLAY_GOAL_TYPE);
    pawn().gotoState(state(FINISHED), Value(g));
    EXPECT_EQ(at(), (Vec2{450, 300})) << "a goal that is not mirrored faces left";
    count = c.stars;  // read when the throw comes, not at the goal
    // Twenty steps reach past the 0.3 s after which the throw comes.
    steps(20);
    auto thrown = levelCalls.callsOf("throwStar");
    ASSERT_EQ(thrown.size(), c.angles.size()) << c.stars;
    for (size_t i = 0; i < thrown.size(); ++i)
      EXPECT_NEAR(thrown[i].args[1].asNumber(), c.angles[i], 5.0);
    restart();
  }
}

TEST_F(HeroPawnTest, TheFinishSuppressesEveryRunningAction) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  bool ended = false;
  director().actions().push(std::make_unique<NativeAction>());
  auto* pending = director().actions().push(std::make_unique<NativeAction>());
  // Two actions are running and the callback sits on the second, so suppressing just the first
  // would not pass.
  pending->onSuppress = [&ended] { ended = true; };
  Node* goal = addBlock({500, 300}, 20, 20);
  UserComponent* g = addUserComponent(*goal->gameObject(), GAMEPLAY_GOAL_TYPE);
  // Direction 1 puts him on the goal's other side: 500 + 50 = 550, against 450 without it.
  g->extraData()->set("direction", 1);
  pawn().gotoState(state(FINISHED), Value(g));
  EXPECT_TRUE(ended);
  EXPECT_EQ(at(), (Vec2{550, 300}));
  EXPECT_EQ(director().actions().count(), 1u) << "only the star throw is left";
}

TEST_F(HeroPawnTest, ATakenStarGoesIntoTheSceneWhereItWasSeen) {
  makeHero({300, 300});
  Node* platform = scene->addChild(Node::create("platform"));
  platform->setPosition({400, 200});
  platform->transform()->setScale(2);
  Node* star = platform->addChild(Node::create("star"));
  star->setPosition({10, 5});
  UserComponent* starComp = addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE);
  pawn_takestar(get_pawn(hero->gameObject()), starComp);
  EXPECT_EQ(star->parent(), scene);
  // The platform's scale counts too: 400 + 2 * 10 = 420 and 200 + 2 * 5 = 210. Changing the parent
  // must keep this place, not the local {10, 5}.
  EXPECT_EQ(star->worldPosition(), (Vec2{420, 210}));
  platform->setPosition({0, 0});
  EXPECT_EQ(star->worldPosition(), (Vec2{420, 210})) << "no longer carried by the platform";
}

TEST_F(HeroPawnTest, TheGoalIsHonouredFromWalkAirAndPassiveAirOnly) {
  for (ActorState s : {WALK, AIR, PASSIVEAIR, CLIMBUP, STAND}) {
    makeHero({300, 300});
    if (s != AIR) pawn().gotoState(state(WALK));
    // CLIMBUP, STAND and PASSIVEAIR are entered from WALK; for AIR he is left as he was made.
    if (s != AIR && s != WALK) pawn().gotoState(state(s));
    Node* goal = addBlock({320, 300}, 20, 20);
    addUserComponent(*goal->gameObject(), GAMEPLAY_GOAL_TYPE);
    pawn().beginContact(*hero->gameObject()->get<Fixture>(), *fixture(goal), {}, 0);
    bool honoured = s == WALK || s == AIR || s == PASSIVEAIR;
    // In the states that refuse the goal he must stay exactly as he was, not merely avoid
    // "finished".
    EXPECT_EQ(heroState(), honoured ? "finished" : std::string(stateName(s))) << stateName(s);
    EXPECT_EQ(pawn().getContactingFixtures()->length(), 1u) << "the base contact still runs";
    restart();
  }
}

TEST_F(HeroPawnTest, AnAnimationsEndReachesTheLevelOnlyWhenDead) {
  walking();
  animationEnds();
  EXPECT_TRUE(levelCalls.callsOf("GameArbiter.die").empty());
  pawn().dieAttack();
  animationEnds();
  // A second end while dead is reported again, so the pawn keeps no mark of having told the level.
  animationEnds();
  EXPECT_EQ(levelCalls.callsOf("GameArbiter.die").size(), 2u) << "at every end while dead";
}

}  // namespace
}  // namespace quop::actor::testing
