// The hero played in small levels: he walks, jumps on a tap, grabs a ledge and climbs, climbs
// a ladder, stops at a wall and walks on, turns at a flipper, dies on spikes and finishes at
// a goal throwing the stars he took. Each asserts where he is and in which state.
#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "tests/actor/hero_world.h"

namespace quop::actor::testing {
namespace {

constexpr double dt = FIXED_UPDATE_INTERVAL;

class HeroPlayTest : public HeroTest {};

TEST_F(HeroPlayTest, HeFallsLandsAndWalks) {
  addGround(0, 2000, 550);
  makeHero({200, 400});
  EXPECT_EQ(heroState(), "air");
  EXPECT_EQ(anim(), ANIM_FALL);
  int landed = stepsUntil("walk", 60);
  ASSERT_GT(landed, 0);
  EXPECT_NEAR(at().y + 35, 550, 2.0) << "on the ground when he lands";
  EXPECT_EQ(anim(), ANIM_WALK);
  steps(2);
  double x = at().x;
  steps(60);
  EXPECT_EQ(heroState(), "walk");
  EXPECT_NEAR(at().x, x + 60 * WALK_SPEED * dt, 1.0);
  EXPECT_NEAR(at().y + 35, 550, 2.0);
}

TEST_F(HeroPlayTest, ATapJumpsAndTheHoldDecidesHowHigh) {
  struct Case {
    int holdSteps;  // steps between press and release
    double minRise, maxRise;
  } cases[] = {{40, 215, 230}, {3, 20, 40}};
  for (const Case& c : cases) {
    addGround(0, 4000, 550);
    makeHero({200, 500});
    ASSERT_GT(stepsUntil("walk", 60), 0);
    steps(5);
    double ground = at().y;
    clearRecords();
    tap();
    EXPECT_EQ(heroState(), "air");
    EXPECT_EQ(pawn().velocity().y, -JUMP_SPEED);
    EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_jump_*"});
    EXPECT_TRUE(flag(record(), "activeJump"));
    double top = at().y;
    for (int i = 0; i < 90 && heroState() != "walk"; ++i) {
      if (i == c.holdSteps) release();
      steps(1);
      top = std::min(top, at().y);
    }
    EXPECT_EQ(heroState(), "walk") << "he lands again";
    EXPECT_GE(ground - top, c.minRise) << c.holdSteps;
    EXPECT_LE(ground - top, c.maxRise) << c.holdSteps;
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
}

TEST_F(HeroPlayTest, HeGrabsALedgeAndClimbsOntoIt) {
  addGround(0, 2000, 550);
  // A wall a little higher than a jump: its top-left corner at (500, 262).
  addBlock({600, 406}, 200, 288);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  while (at().x < 440) steps(1);
  tap();  // held: the whole jump
  int grabbed = stepsUntil("hang", 60);
  ASSERT_GT(grabbed, 0) << "state " << heroState() << " at " << at().x << ", " << at().y;
  EXPECT_EQ(anim(), ANIM_HANG);
  EXPECT_EQ(sounds().back(), "HERO_climb_1");
  steps(10);
  // Hanging at the corner, beside the wall, his origin 17.5 below its top.
  EXPECT_EQ(heroState(), "hang");
  EXPECT_NEAR(at().y, 262 + 17.5, 0.5);
  EXPECT_LE(at().x + 40, 500.5) << "his body beside the wall, not in it";
  release();
  clearRecords();
  tap();
  EXPECT_EQ(anim(), ANIM_HANGFLIP);
  EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_hang_*"});
  release();
  steps(30);  // the flip lasts half a second
  animationEnds();
  EXPECT_EQ(heroState(), "walk");
  steps(30);
  EXPECT_EQ(heroState(), "walk");
  EXPECT_NEAR(at().y + 35, 262, 2.0) << "standing on the wall's top";
  EXPECT_GT(at().x, 520);
}

TEST_F(HeroPlayTest, HeClimbsALadderOntoAPlatform) {
  addGround(0, 2000, 550);
  addGround(400, 800, 300);  // a platform, its top at 300
  // A ladder from the ground to 20 above the platform, a sensor he passes through.
  Node* ladder = addBlock({430, 415}, 40, 270, BodyType::Static, LADDER_COLLISION_TYPE);
  fixture(ladder)->setSensor(true);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  while (at().x < 420) steps(1);
  clearRecords();
  tap();
  release();
  EXPECT_EQ(heroState(), "climbup");
  EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_climb_1"});
  EXPECT_EQ(at().x, 430) << "on the ladder's line";
  double y = at().y;
  steps(60);
  EXPECT_EQ(heroState(), "climbup") << "through the platform, which he does not collide with";
  EXPECT_NEAR(at().y, y - 60 * CLIMB_SPEED * dt, 0.5);
  EXPECT_EQ(at().x, 430);
  int left = stepsUntil("passiveair", 200);
  ASSERT_GT(left, 0);
  EXPECT_LT(at().y + 35, 280) << "the soles past the ladder's top";
  EXPECT_EQ(pawn().velocity().y, 0) << "leaving the top without vertical speed";
  ASSERT_GT(stepsUntil("walk", 60), 0);
  steps(10);
  EXPECT_NEAR(at().y + 35, 300, 2.0) << "landed on the platform";
  EXPECT_GT(at().x, 430);
}

TEST_F(HeroPlayTest, HeStopsAtAWallAndWalksOnWhenItGoes) {
  addGround(0, 2000, 550);
  Node* wall = addBlock({620, 400}, 40, 300);  // its face at 600
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  int touching = 0;
  while (at().x + 40 < 600 - 5) steps(1);
  for (; touching < 40 && heroState() == "walk"; ++touching) steps(1);
  ASSERT_EQ(heroState(), "stop");
  // Ten unmoved pre-solves, of the wall and the ground each step, after the first touch.
  EXPECT_GE(touching, 5);
  EXPECT_LE(touching, 12);
  EXPECT_EQ(anim(), ANIM_STOP);
  double x = at().x;
  EXPECT_NEAR(x + 40, 600, 5.0);
  steps(60);
  EXPECT_EQ(heroState(), "stop");
  EXPECT_NEAR(at().x, x, 5.0) << "held in place";
  // With the wall gone he moves on against the ground: walking again at once.
  wall->release();
  int resumed = stepsUntil("walk", 10);
  EXPECT_GT(resumed, 0);
  steps(30);
  EXPECT_GT(at().x, x + 100);
}

TEST_F(HeroPlayTest, StoppedAtAWallUnderALadderATapStillClimbs) {
  addGround(0, 2000, 550);
  addBlock({700, 400}, 200, 300);  // a cliff, its face at 600 and its top at 250
  Node* ladder = addBlock({590, 390}, 30, 320, BodyType::Static, LADDER_COLLISION_TYPE);
  fixture(ladder)->setSensor(true);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  ASSERT_GT(stepsUntil("stop", 120), 0) << "held by the cliff before any tap";
  tapAndRelease();
  EXPECT_EQ(heroState(), "climbup");
  ASSERT_GT(stepsUntil("passiveair", 400), 0);
  ASSERT_GT(stepsUntil("walk", 60), 0);
  steps(30);
  EXPECT_NEAR(at().y + 35, 250, 2.0) << "on the cliff's top";
  EXPECT_GT(at().x, 620);
}

TEST_F(HeroPlayTest, HeTurnsAtAFlipperWall) {
  addGround(0, 2000, 550);
  Node* flipper = addBlock({620, 400}, 40, 300, BodyType::Static, FLIPPER_COLLISION_TYPE);
  flipper->addChild(Node::create("marker"));
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  clearRecords();
  double before = 0;
  for (int i = 0; i < 120 && pawn().getWalkingDirection() > 0; ++i) {
    before = at().x;
    steps(1);
  }
  ASSERT_EQ(pawn().getWalkingDirection(), -1);
  EXPECT_NEAR(before + 40, 600, 6.0) << "turned at the wall's face";
  EXPECT_EQ(heroState(), "walk");
  EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_reverse_1"});
  EXPECT_EQ(levelCalls.callsOf("playFlipMarkerAnimation").size(), 1u);
  EXPECT_TRUE(hero->gameObject()->get<Sprite>()->flippedHorizontally());
  EXPECT_EQ(hero->gameObject()->get<Fixture>()->centre(), (Vec2{-15, 0}));
  double x = at().x;
  steps(30);
  EXPECT_NEAR(at().x, x - 30 * WALK_SPEED * dt, 1.0) << "walking left";
}

TEST_F(HeroPlayTest, HeDiesOnSpikesAndTheLevelHearsOfIt) {
  addGround(0, 2000, 550);
  addBlock({600, 540}, 80, 20, BodyType::Static, SPIKE_COLLISION_TYPE);  // on the ground
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  clearRecords();
  ASSERT_GT(stepsUntil("dead", 120), 0);
  EXPECT_NEAR(at().x + 40, 560, 6.0) << "at the spikes' side";
  EXPECT_EQ(anim(), ANIM_DEAD_SPIKE) << "standing, not floating";
  EXPECT_EQ(sounds(), std::vector<std::string>{"HERO_die_1"});
  EXPECT_FALSE(pawn().isAlive());
  steps(2);
  EXPECT_FALSE(hero->gameObject()->get<Body>()->enabled());
  Vec2 where = at();
  steps(30);
  EXPECT_EQ(at(), where) << "a dead hero no longer moves";
  EXPECT_TRUE(levelCalls.callsOf("GameArbiter.die").empty());
  animationEnds();
  EXPECT_EQ(levelCalls.callsOf("GameArbiter.die").size(), 1u);
  tapAndRelease();
  EXPECT_EQ(heroState(), "dead") << "taps do nothing now";
}

TEST_F(HeroPlayTest, HeFinishesAtTheGoalAndThrowsTheStarsHeTook) {
  int collected = 0;
  levelCalls.define("GameArbiter.getStarCount",
                    [&collected](CallArgs) { return Value(collected); });
  addGround(0, 3000, 550);
  // Two stars on his way, taken as the star objects take themselves.
  for (double x : {500.0, 700.0}) {
    Node* star = addBlock({x, 500}, 30, 30);
    fixture(star)->setSensor(true);
    addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE);
    fixture(star)->setBeginContact(
        [&collected](Fixture& self, Fixture& other, ContactPoints, double) {
          if (!isRealPlayerFixture(other) || self.userData()->getBool("taken")) return;
          self.userData()->set("taken", true);
          pawn_takestar(get_pawn(other.gameObject()),
                        static_cast<UserComponent*>(self.gameObject()->find(GAMEPLAY_STAR_TYPE)));
          ++collected;
        });
  }
  Node* goal = addBlock({1000, 500}, 40, 100);
  fixture(goal)->setSensor(true);
  UserComponent* goalComp = addUserComponent(*goal->gameObject(), GAMEPLAY_GOAL_TYPE);
  goalComp->extraData()->set("direction", 1);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("finished", 200), 0);
  EXPECT_EQ(collected, 2);
  EXPECT_EQ(anim(), ANIM_GOAL);
  EXPECT_EQ(at().x, 1050) << "50 beside the goal, on its side";
  // At the goal's height, less what the ground's push of the same step took.
  EXPECT_NEAR(at().y, 500, 2.0);
  Vec2 standing = at();
  EXPECT_TRUE(pawn().isPaused());
  EXPECT_TRUE(pawn().isAlive());
  EXPECT_EQ(sounds().back(), "HERO_goal_1");
  steps(17);
  EXPECT_TRUE(levelCalls.callsOf("throwStar").empty()) << "not before 0.3 s";
  steps(3);
  auto thrown = levelCalls.callsOf("throwStar");
  ASSERT_EQ(thrown.size(), 2u);
  EXPECT_NEAR(thrown[0].args[1].asNumber(), -15, 5.0);
  EXPECT_NEAR(thrown[1].args[1].asNumber(), 15, 5.0);
  for (const auto& t : thrown) {
    EXPECT_GE(t.args[2].asNumber(), 500);
    EXPECT_LT(t.args[2].asNumber(), 900);
    Node* star = t.args[0].asGameObject()->node();
    EXPECT_EQ(star->parent(), scene);
    EXPECT_EQ(star->zOrder(), 1000);
    EXPECT_EQ(star->position(), standing) << "thrown from where he stands";
  }
  EXPECT_EQ(levelCalls.callsOf("initThrowStarComponent").size(), 2u);
  steps(60);
  EXPECT_EQ(at(), standing) << "he stays where he stands";
  EXPECT_EQ(heroState(), "finished");
}

}  // namespace
}  // namespace quop::actor::testing
