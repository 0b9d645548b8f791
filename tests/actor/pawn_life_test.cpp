// The pawn's deaths, carried things, animations and the end-of-animation message.
#include <gtest/gtest.h>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "tests/actor/actor_world.h"
#include "tests/actor/test_actor.h"

namespace quop::actor::testing {
namespace {

// Checks what a death does to a pawn and what it carries, and how animations are loaded and their
// end reported. A carried star is a child node whose star component has "hold" set; a death moves
// it into the scene and clears the flag. Dying is also a state change that the transition table
// can refuse. The end-of-animation message goes to the method of the state the pawn is in when it
// arrives, even DEAD.
class PawnLifeTest : public ActorWorldTest {
 protected:
  // A carried star: a child node of the actor with a star component that is held.
  Node* carryStar(Node* carrier, Vec2 local) {
    Node* star = carrier->addChild(Node::create("star"));
    star->setPosition(local);
    UserComponent* comp = addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE);
    comp->extraData()->set("hold", true);
    return star;
  }
  // The cast relies on the component of this type having been added as a UserComponent, as
  // carryStar does.
  static UserComponent* starOf(Node* n) {
    return static_cast<UserComponent*>(n->gameObject()->find(GAMEPLAY_STAR_TYPE));
  }
};

TEST_F(PawnLifeTest, DroppedStarsKeepTheirWorldPositionAndCanBeTakenAgain) {
  CallRecorder rec;
  rec.record("dropStar");
  // The offset platform makes local and world positions differ. The first star is at 100 + 200 +
  // 10 = 310 and 50 + 150 - 5 = 195, and has to stay there although its parent becomes the scene,
  // not the platform.
  Node* platform = scene->addChild(Node::create("platform"));
  platform->setPosition({100, 50});
  TestActor a = startTestActor(*platform, {200, 150}, WALK);  // at (300, 200) in the world
  a.pawn->setVelocityManualIntegration(true);
  Node* s1 = carryStar(a.node, {10, -5});
  Node* s2 = carryStar(a.node, {20, 5});
  pawn_die(a.pawn);
  EXPECT_EQ(s1->parent(), scene);
  EXPECT_EQ(s2->parent(), scene);
  EXPECT_EQ(s1->worldPosition(), (Vec2{310, 195}));
  EXPECT_EQ(s2->worldPosition(), (Vec2{320, 205}));
  // The default is true, so a missing "hold" would fail here: the drop has to write false.
  EXPECT_FALSE(starOf(s1)->extraData()->getBool("hold", true));
  EXPECT_FALSE(starOf(s2)->extraData()->getBool("hold", true));
  // One dropStar call for each star, in child order, with the star's component as first argument.
  ASSERT_EQ(rec.calls().size(), 2u);
  EXPECT_EQ(rec.calls()[0].args[0].asComponent(), starOf(s1));
  EXPECT_EQ(a.node->childCount(), 0u);
  // Dropped into the level, they stay when the dead actor's node goes.
  a.node->release();
  steps(1);
  // The platform and the two stars. The actor hung under the platform, so it was never counted
  // here.
  EXPECT_EQ(scene->childCount(), 3u);
}

TEST_F(PawnLifeTest, ASecondDeathDoesNothing) {
  TestActor a = startTestActor(*scene, {300, 200}, WALK);
  a.pawn->setVelocityManualIntegration(true);
  Node* s1 = carryStar(a.node, {10, 0});
  LogCapture log;
  a.pawn->dieSmash();
  EXPECT_TRUE(isState(a.pawn->getState(), DEAD));
  EXPECT_FALSE(a.pawn->isAlive());
  EXPECT_TRUE(a.pawn->isPaused());
  // Something given to a dead pawn afterwards stays with it.
  Node* s2 = carryStar(a.node, {20, 0});
  a.pawn->dieSmash();
  a.pawn->dieSpike();
  pawn_die(a.pawn);
  // The second dieSmash does not even log, so a dead pawn is turned away before anything else
  // happens.
  EXPECT_EQ(log.count("Pawn:dieSmash"), 1u);
  EXPECT_EQ(a.pawn->deaths, std::vector<std::string>{"smash"});
  EXPECT_EQ(s1->parent(), scene);
  EXPECT_EQ(s2->parent(), a.node);
  EXPECT_EQ(stateCode(pawn_getstate(a.pawn)), 7) << "a dead actor reads 7, never 4";
}

TEST_F(PawnLifeTest, ADeathWithNothingCarriedMovesNothing) {
  TestActor a = startTestActor(*scene, {300, 200}, WALK);
  size_t before = scene->childCount();
  a.pawn->dieAttack();
  // Neither the pawn's own node nor anything else changes its place under the scene.
  EXPECT_EQ(scene->childCount(), before);
  EXPECT_EQ(a.pawn->deaths, std::vector<std::string>{"attack"});
}

TEST_F(PawnLifeTest, ADeathTheTableRefusesOnlyDropsTheCarriedThings) {
  // The test table has no row from INVALID to DEAD: a pawn not yet started lives on.
  TestActor a = makeTestActor(*scene, {300, 200});
  Node* s = carryStar(a.node, {10, 0});
  LogCapture log;
  a.pawn->dieSmash();
  // The drop does not depend on the state change: it stands even though the change is refused, and
  // is not undone.
  EXPECT_EQ(s->parent(), scene);
  EXPECT_TRUE(isState(a.pawn->getState(), INVALID));
  EXPECT_TRUE(a.pawn->isAlive());
  EXPECT_TRUE(log.contains("WARNING: Unexpected from state(invalid) to state(dead)."));
}

TEST_F(PawnLifeTest, FloatingStates) {
  struct Case {
    std::vector<ActorState> path;
    bool floating;
  } cases[] = {{{AIR}, true},           {{WALK}, false},      {{AIR, PASSIVEAIR}, true},
               {{WALK, CLIMBUP}, true}, {{WALK, HANG}, true}, {{WALK, DEAD}, false}};
  for (const Case& c : cases) {
    // The pawn is not started, so each path begins at INVALID and has to follow the changes the
    // table allows. DEAD, for one, is reached through WALK because INVALID has no row to it.
    TestActor a = makeTestActor(*scene, {0, 0});
    for (auto s : c.path) a.pawn->gotoState(state(s));
    EXPECT_EQ(a.pawn->isFloating(), c.floating) << stateName(c.path.back());
  }
}

TEST_F(PawnLifeTest, AnimationsLoadByNameAndTheirEndReachesTheStatesMethod) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  LogCapture log;
  a.pawn->changeAnimation(3, "data/gfx/hero_0/jump2.yaml");
  EXPECT_EQ(a.pawn->getCurrentAnimation(), 3);
  EXPECT_EQ(a.comp->extraData()->getNumber("animState"), 3);
  EXPECT_TRUE(log.contains("Change animation: data/gfx/hero_0/jump2.yaml"));
  BitmapSource* source = a.node->gameObject()->get<BitmapSource>();
  EXPECT_EQ(source->descFilename(), "data/gfx/hero_0/jump2.yaml");
  EXPECT_TRUE(source->isPlaceholder()) << "no art in the test: a placeholder and a log line";
  // Sent by hand, in place of an animation that runs to its end.
  a.node->gameObject()->sendMessage(MSG_ANIMATION_END);
  EXPECT_EQ(a.pawn->walkAnimationEnds, 1);
  a.pawn->gotoState(state(AIR));
  a.node->gameObject()->sendMessage(MSG_ANIMATION_END);
  EXPECT_EQ(a.pawn->walkAnimationEnds, 1) << "handed to the method of the state at the end";
}

TEST_F(PawnLifeTest, ADeadPawnStillHearsTheEndOfItsAnimation) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  a.pawn->dieSpike();
  // Gives the update time to switch the body off, so the message is shown to arrive without a
  // working body.
  steps(2);
  EXPECT_FALSE(a.node->gameObject()->get<Body>()->enabled());
  a.node->gameObject()->sendMessage(MSG_ANIMATION_END);
  EXPECT_EQ(a.pawn->deadAnimationEnds, 1);
}

}  // namespace
}  // namespace quop::actor::testing
