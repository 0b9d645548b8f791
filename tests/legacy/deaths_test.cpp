// The earlier pawn's four deaths and the dropping of what it carries: the death state by the
// attacker's side and the victim's facing, and carried things put back into the level only
// once the physics world is free, when the death comes from a contact callback.
#include "engine/physics/physics_world.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {
namespace {

class DeathsTest : public LegacyWorldTest {
 protected:
  // The hero picks up a box put in front of him, and carries it.
  Node* carryBox() {
    Node* box = addCarryable(hero->position() + Vec2{40, 10});
    playerGrabSomething(*box->gameObject(), *heroComp);
    animationEnds(hero);
    EXPECT_EQ(heroState(), HOLDWALKING);
    EXPECT_EQ(box->parent(), hero);
    return box;
  }
};

struct DeathCase {
  const char* what;
  void (*die)(GameObject&);
  bool facingLeft;
  ActionState state;
};

TEST_F(DeathsTest, TheDeathStateFollowsTheAttackersSideAndTheVictimsFacing) {
  const DeathCase cases[] = {
      {"struck from his right, facing right", &pawnDieAttackFront, false, ATTACKFRONTDIE},
      {"struck from his right, facing left", &pawnDieAttackFront, true, ATTACKBACKDIE},
      {"struck from his left, facing right", &pawnDieAttackBack, false, ATTACKBACKDIE},
      {"struck from his left, facing left", &pawnDieAttackBack, true, ATTACKFRONTDIE},
      {"crushed", &pawnDieSmash, true, SMASHDIE},
      {"on spikes", &pawnDieSpike, false, SPIKEDIE},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* apple = makeRedApple({0, -1000}, c.facingLeft);
    getPawn(*apple->gameObject())->setVelocity(50, 300);
    c.die(*apple->gameObject());
    EXPECT_EQ(stateOf(apple), c.state);
    EXPECT_FALSE(pawnIsAlive(*apple->gameObject()));
    EXPECT_EQ(vec(recordOf(apple), VELOCITY), (Vec2{0, 0}));
    // A second death changes nothing.
    pawnDieSmash(*apple->gameObject());
    EXPECT_EQ(stateOf(apple), c.state);
    apple->release();
    steps(1);
  }
}

TEST_F(DeathsTest, InsideThePhysicsStepADeathDropsWhatItCarriesOnlyOnceTheWorldIsFree) {
  addGround(-300, 300, 0);
  makeWalkingHero(0, 0);
  Node* box = carryBox();
  Vec2 carriedAt = box->worldPosition();
  EXPECT_FALSE(body(box)->enabled());
  {
    PhysicsWorld::Busy busy(physicsWorld());
    pawnDieSpike(*hero->gameObject());
    EXPECT_EQ(heroState(), SPIKEDIE);
    EXPECT_EQ(box->parent(), hero) << "nothing is moved inside the step";
    EXPECT_FALSE(body(box)->enabled());
  }
  EXPECT_EQ(box->parent(), scene);
  EXPECT_TRUE(body(box)->enabled());
  EXPECT_EQ(box->worldPosition(), carriedAt);
}

TEST_F(DeathsTest, SpikesTouchedWhileCarryingDropTheBoxIntoTheLevelAfterTheStep) {
  addGround(-300, 600, 0);
  addBlock({120, -10}, 40, 20, SPIKE_COLLISION_TYPE);
  makeWalkingHero(0, 0);
  Node* box = carryBox();
  int i = 0;
  while (heroState() == HOLDWALKING && i++ < 120) steps(1);
  ASSERT_EQ(heroState(), SPIKEDIE);
  EXPECT_EQ(box->parent(), scene);
  EXPECT_TRUE(body(box)->enabled());
  // Where he carried it (he is pushed out of the ground in the same step, by about a pixel).
  EXPECT_NEAR(box->worldPosition().x, hero->position().x + 40, 1.5);
  EXPECT_NEAR(box->worldPosition().y, hero->position().y - 20, 1.5);
  double y = box->worldPosition().y;
  steps(20);
  EXPECT_GT(box->worldPosition().y, y) << "it falls in the level on its own body";
  EXPECT_FALSE(body(hero)->enabled());
}

TEST_F(DeathsTest, TheRedApplesAttackKillsTheHeroAndDropsHisBoxAfterTheStep) {
  addGround(-500, 800, 0);
  makeWalkingHero(0, 0);
  Node* box = carryBox();
  Node* apple = makeRedApple({220, -30.5}, /*facingLeft=*/true);
  int i = 0;
  while (pawnIsAlive(*hero->gameObject()) && i++ < 150) steps(1);
  EXPECT_EQ(heroState(), ATTACKFRONTDIE) << "struck from his right while facing right";
  EXPECT_EQ(stateOf(apple), ATTACK);
  EXPECT_EQ(box->parent(), scene);
  EXPECT_TRUE(body(box)->enabled());
}

TEST_F(DeathsTest, ADeathOfADeadPawnStillDropsWhatItCarries) {
  addGround(-300, 300, 0);
  makeWalkingHero(0, 0);
  pawnDieSmash(*hero->gameObject());
  Node* box = addCarryable({500, 0});
  box->reparent(hero);
  pawnDieAttackBack(*hero->gameObject());
  EXPECT_EQ(heroState(), SMASHDIE);
  EXPECT_EQ(box->parent(), scene);
}

}  // namespace
}  // namespace quop::legacy_actor::testing
