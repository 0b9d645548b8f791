// The red apple played in small levels, with the real hero where one is needed: it patrols and
// turns, falls off or leaps gaps, sees the hero and chases him with its sound, kills him by
// touch, takes a star and drops it when it dies, throws a lever, holds a hold switch until
// its death lets it go, climbs ladders and dies on them.
#include <gtest/gtest.h>

#include <set>

#include "core/audio_manager.h"
#include "engine/base/time.h"
#include "tests/actor/redapple_world.h"

namespace quop::actor::testing {
namespace {

// Seconds per fixed step; a speed times dt is the distance covered in one step.
constexpr double dt = FIXED_UPDATE_INTERVAL;
// The height of the floor's top. Y grows downwards, so smaller values are higher up and a leap has
// a negative vertical speed.
constexpr double kFloor = 550;

// The helpers compare sounds by instance and clear the level between the cases of a table. Tests
// that loop over cases place everything at the same coordinates again, so each pass has to end
// with resetLevel.
class RedApplePlayTest : public RedAppleTest {
 protected:
  // Chase sounds long enough to be stopped while they play.
  void longChaseSounds() {
    // Both tags get a long sound because a chase may pick either one.
    for (const char* tag : {"ENEMY_RED_chase_1", "ENEMY_RED_chase_2"})
      AudioManager::load(writeToneWav(documents(), std::string(tag) + "_long.wav", 5), tag);
  }
  // Ids are listed in the order of the stops. Comparing this list with chaseInstances shows that
  // each chase sound was stopped once and in the order they began, not merely that the counts
  // agree.
  static std::vector<int64_t> stopped() {
    std::vector<int64_t> out;
    for (const auto& r : audio().records(AudioRecord::Kind::StopEffect)) out.push_back(r.id);
    return out;
  }
  static std::vector<int64_t> chaseInstances() {
    std::vector<int64_t> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that takes both chase sounds.
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
      if (r.name.rfind("ENEMY_RED_chase_", 0) == 0) out.push_back(r.id);
    return out;
  }
  int count(const std::string& sound) const {
    int n = 0;
    for (const std::string& s : appleSounds()) n += s == sound;
    return n;
  }
  // Callbacks are cleared before the nodes go, so none can fire on a level half taken down.
  // Children are removed from the end so that the remaining indexes stay valid. Sounds and level
  // calls are emptied too, or the next case would count those of this one.
  void resetLevel() {
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->removeChild(scene->child(i));
    audio().clearRecords();
    levelCalls.clear();
  }
};

TEST_F(RedApplePlayTest, ItPatrolsBetweenAWallAndTheEndOfItsFloor) {
  addGround(300, 2000, kFloor);
  addBlock({910, 450}, 40, 200);  // a wall, its face at 890
  walkingApple(600, kFloor);
  std::vector<double> turns;
  int facing = appleFacing();
  // Each step is checked, not only the end, so a short fall or a brief overlap with the wall also
  // fails, and the position is noted in the very step in which the facing changes.
  for (int i = 0; i < 1500; ++i) {
    steps(1);
    ASSERT_EQ(appleState(), "walk") << "step " << i << " at " << applePos().x;
    if (appleFacing() != facing) {
      facing = appleFacing();
      turns.push_back(applePos().x);
    }
    ASSERT_GT(applePos().x, 300);
    // The front of the box is 35 ahead of the position: an offset of 13 plus a half width of 22.
    ASSERT_LT(applePos().x + 35, 890.5) << "never into the wall";
  }
  // Three turns cover the wall, the edge and the wall again.
  ASSERT_GE(turns.size(), 3u);
  for (size_t i = 0; i < turns.size(); ++i) {
    // At the wall: its ray reaches 15 past its front; at the edge: where its gap ray, 50
    // ahead and 90 down, finds no floor.
    double expected = i % 2 == 0 ? 890 - 50 : 300 + 50 * 44.0 / 90;
    EXPECT_NEAR(turns[i], expected, 2.0) << "turn " << i;
  }
  EXPECT_NEAR(applePos().y + 44, kFloor, 1.5);
}

TEST_F(RedApplePlayTest, TwoApplesWalkingIntoEachOtherPassThrough) {
  addGround(0, 3000, kFloor);
  Node* first = walkingApple(600, kFloor, 1);
  // Kept now, because placing the second apple makes applePawn answer for that one.
  ra::RedApplePawn& firstPawn = applePawn();
  walkingApple(900, kFloor, -1);
  for (int i = 0; i < 240; ++i) {
    steps(1);
    ASSERT_EQ(appleState(), "walk") << "step " << i;
    ASSERT_EQ(firstPawn.getState().asText(), "walk") << "step " << i;
  }
  EXPECT_EQ(firstPawn.getWalkingDirection(), 1) << "neither turned at the other";
  EXPECT_EQ(appleFacing(), -1);
  // They start 300 apart and must end over 200 past each other, so each has to cover about 250
  // without being slowed by the other.
  EXPECT_GT(first->position().x, applePos().x + 200) << "they crossed";
}

// The gap runs from 700 to 760. With avoidTrap off the apple does not turn at it, and leapOfFaith
// decides between jumping and simply walking on.
TEST_F(RedApplePlayTest, AtAnEdgeItWalksOffOrLeapsAsItsKnobsSay) {
  struct Case {
    const char* what;
    bool leap;
  } cases[] = {{"walks off and falls", false}, {"leaps the gap", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addGround(0, 700, kFloor);
    addGround(760, 2000, kFloor);
    addGround(0, 2000, kFloor + 300);  // a floor below the gap
    // Placed without being started, so that the knobs can be changed in the record before onStart.
    placeApple({600, kFloor - 45});
    appleRecord().set("avoidTrap", false);
    appleRecord().set("leapOfFaith", c.leap);
    appleComp->call("onStart");
    ASSERT_GE(appleUntil("walk", 30), 0);
    int left = appleUntil(c.leap ? "air" : "passiveair", 200);
    ASSERT_GT(left, 0);
    if (c.leap) {
      // The gap ray crosses floor level 24.4 ahead, so the leap begins at about 700 - 24.4 =
      // 675.6, before the box reaches the edge.
      EXPECT_NEAR(applePos().x, 700 - 50 * 44.0 / 90, 2.0) << "where the gap ray finds nothing";
      EXPECT_EQ(applePawn().velocity(), (Vec2{ra::WALK_SPEED, -ra::JUMP_SPEED}));
      EXPECT_EQ(appleAnim(), ra::ANIM_JUMP);
      for (int i = 0; i < 100 && appleState() == "air"; ++i) {
        steps(1);
        // The state is read again because this step may have landed the apple; the speed is a rule
        // of the flight only.
        if (appleState() == "air") {
          ASSERT_EQ(applePawn().velocity().x, ra::WALK_SPEED);
        }
      }
      ASSERT_EQ(appleState(), "walk");
      // The rear of the box is 9 behind the position, 22 - 13, so all of it has to be past the far
      // edge at 760.
      EXPECT_GT(applePos().x - 9, 760) << "over the gap";
      EXPECT_NEAR(applePos().y + 44, kFloor, 2.0);
      EXPECT_EQ(applePawn().velocity().x, ra::WALK_SPEED);
    } else {
      // Falling starts only once the rear of the box has left the floor; until then part of it
      // still stands on the edge.
      EXPECT_GT(applePos().x - 9, 700) << "its box past the edge";
      ASSERT_GE(appleUntil("walk", 120), 0);
      EXPECT_NEAR(applePos().y + 44, kFloor + 300, 2.0) << "on the floor below";
    }
    resetLevel();
  }
}

// Follows a whole chase: sighting, run, touch, attack and the return to patrol. The records are
// cleared once both walk, so the sound lists hold only what the chase itself plays.
TEST_F(RedApplePlayTest, ItSeesTheHeroChasesHimAndKillsHimOnTouch) {
  addGround(0, 3000, kFloor);
  walkingApple(500, kFloor);
  walkingHero(1000, kFloor, -1);
  clearRecords();
  int seen = appleUntil("walk", 0);
  // Stops in the first step that shows the run, so the distance measured below is the one at the
  // sighting.
  for (seen = 0; seen < 200 && appleAnim() != ra::ANIM_RUN; ++seen) steps(1);
  ASSERT_EQ(appleAnim(), ra::ANIM_RUN);
  // Seen once his body crossed the end of its 300-long sight.
  EXPECT_LE(hero->position().x - 40 - applePos().x, 300 + 2 * (275 + 80) * dt);
  EXPECT_EQ(applePawn().velocity().x, ra::RUN_SPEED);
  // The name ends in a star because either of the two chase sounds may be played, and appleSounds
  // lists both under one name.
  EXPECT_EQ(appleSounds(), std::vector<std::string>{"ENEMY_RED_chase_*"});
  ASSERT_GT(stepsUntil("dead", 120), 0) << "the apple at " << applePos().x;
  EXPECT_EQ(appleState(), "attack");
  EXPECT_EQ(appleAnim(), ra::ANIM_ATTACK);
  EXPECT_EQ(anim(), player::ANIM_DEAD_POP) << "the hero dies by the attack";
  EXPECT_EQ(appleSounds(), (std::vector<std::string>{"ENEMY_RED_chase_*", "ENEMY_RED_attack_1"}));
  EXPECT_EQ(applePawn().velocity().x, 0) << "it attacks standing";
  double x = applePos().x;
  // Twenty steps do not end the attack; it is the end of its animation that brings back walking.
  steps(20);
  EXPECT_EQ(applePos().x, x);
  EXPECT_EQ(appleState(), "attack");
  appleAnimationEnds();
  EXPECT_EQ(appleState(), "walk");
  EXPECT_EQ(appleAnim(), ra::ANIM_WALK);
  EXPECT_EQ(applePawn().velocity().x, ra::WALK_SPEED);
  steps(60);
  EXPECT_EQ(appleAnim(), ra::ANIM_WALK) << "a dead hero is not chased";
}

// Both pawns are paused and the hero is moved by hand, so each sighting begins and ends exactly
// where the test wants it. The long sounds keep a chase from falling silent by itself before it is
// stopped.
TEST_F(RedApplePlayTest, OnlyANewSightingStartsAChaseSound) {
  longChaseSounds();
  addGround(0, 3000, kFloor);
  walkingHero(700, kFloor, -1);
  pawn().pause(true);
  walkingApple(500, kFloor);
  applePawn().pause(true);  // it looks, but stays where it is
  steps(2);
  ASSERT_EQ(appleAnim(), ra::ANIM_RUN);
  steps(60);
  EXPECT_EQ(chaseInstances().size(), 1u) << "in sight all along";
  EXPECT_TRUE(stopped().empty());
  EXPECT_TRUE(flag(appleRecord(), "playingSound"));
  // Out of sight: the chase ends and its sound stops.
  hero->setPosition({1500, hero->position().y});
  steps(2);
  EXPECT_EQ(appleAnim(), ra::ANIM_WALK);
  EXPECT_EQ(applePawn().velocity().x, ra::WALK_SPEED);
  // One sound was started and the same instance was stopped.
  EXPECT_EQ(stopped(), chaseInstances());
  EXPECT_FALSE(flag(appleRecord(), "playingSound"));
  // Seen again: a new chase, a new sound; the level's end silences it.
  hero->setPosition({700, hero->position().y});
  steps(2);
  EXPECT_EQ(appleAnim(), ra::ANIM_RUN);
  ASSERT_EQ(chaseInstances().size(), 2u);
  // Sighting after sighting, either of the two chase sounds is heard.
  for (int i = 0; i < 30; ++i) {
    hero->setPosition({1500, hero->position().y});
    steps(2);
    hero->setPosition({700, hero->position().y});
    steps(2);
  }
  std::set<std::string> tags;
  for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
    if (r.name.rfind("ENEMY_RED_chase_", 0) == 0) tags.insert(r.name);
  EXPECT_EQ(tags, (std::set<std::string>{"ENEMY_RED_chase_1", "ENEMY_RED_chase_2"}));
  // The loop ended with the hero in sight, so the last chase sound is still playing. The lists
  // match only if onEnd stops that one too.
  appleComp->call("onEnd");
  EXPECT_EQ(stopped(), chaseInstances());
  EXPECT_FALSE(flag(appleRecord(), "playingSound"));
  EXPECT_FALSE(apple->gameObject()->get<Fixture>()->beginContact());
}

// Distances are chosen so that the chase begins before the leap. The hero's near side is at 1020,
// so he is seen from about 720, while the gap ray starts the leap at about 800 - 24.4 = 775.6.
TEST_F(RedApplePlayTest, ALeapWhileChasingKeepsTheRunAndTouchingTheHeroInTheAirKillsHim) {
  addGround(0, 800, kFloor);
  addGround(860, 3000, kFloor);
  walkingHero(1060, kFloor, -1);
  pawn().pause(true);
  placeApple({600, kFloor - 45});
  appleRecord().set("avoidTrap", false);
  appleComp->call("onStart");
  ASSERT_GE(appleUntil("walk", 30), 0);
  ASSERT_GT(appleUntil("air", 200), 0);
  EXPECT_EQ(applePawn().velocity().x, ra::RUN_SPEED) << "the leap keeps the running speed";
  clearRecords();
  // Holds the apple's state in the step in which the hero died. It would land soon after, so
  // reading the state later could miss that it was still in the air.
  std::string appleWhenHeDied;
  for (int i = 0; i < 100 && appleWhenHeDied.empty(); ++i) {
    steps(1);
    if (heroState() == "dead") appleWhenHeDied = appleState();
  }
  EXPECT_EQ(appleWhenHeDied, "air");
  EXPECT_EQ(count("ENEMY_RED_attack_1"), 0) << "no attack: it was not walking";
  EXPECT_EQ(anim(), player::ANIM_DEAD_POP);
  // He is dead when it lands, so nothing keeps it running.
  ASSERT_GE(appleUntil("walk", 100), 0);
  EXPECT_EQ(appleAnim(), ra::ANIM_WALK);
  EXPECT_EQ(applePawn().velocity().x, ra::WALK_SPEED) << "it lands walking";
}

TEST_F(RedApplePlayTest, ItTakesAStarAndDropsItWhereItDies) {
  addGround(0, 3000, kFloor);
  Node* star = addStar({700, kFloor - 40});
  UserComponent* starComp =
      static_cast<UserComponent*>(star->gameObject()->find(GAMEPLAY_STAR_TYPE));
  // The spike block is 80 wide around 900, so its near side is at 860; 20 high around 10 above the
  // floor, it rests on the floor.
  addBlock({900, kFloor - 10}, 80, 20, BodyType::Static, SPIKE_COLLISION_TYPE);
  walkingApple(500, kFloor);
  clearRecords();
  // Waits for the star to change its parent, which is how a taken star is carried: as a child of
  // the apple, at its origin and drawn above it.
  for (int i = 0; i < 200 && star->parent() != apple; ++i) steps(1);
  ASSERT_EQ(star->parent(), apple);
  EXPECT_EQ(star->position(), (Vec2{0, 0}));
  EXPECT_EQ(star->zOrder(), 10);
  EXPECT_TRUE(starComp->extraData()->getBool("hold"));
  EXPECT_EQ(appleSounds(), std::vector<std::string>{"ENEMY_RED_gotstar_1"});
  EXPECT_EQ(appleState(), "walk") << "a star does not stop it";
  steps(30);
  EXPECT_EQ(star->parent(), apple) << "carried along";
  ASSERT_GT(appleUntil("dead", 200), 0);
  // The front of the box, 35 ahead, stops at the near side of the spikes: 860 - 35 = 825.
  EXPECT_NEAR(applePos().x + 35, 860, 3.0) << "at the spikes";
  EXPECT_EQ(appleAnim(), ra::ANIM_DEAD_SPIKE);
  EXPECT_EQ(appleSounds(), (std::vector<std::string>{"ENEMY_RED_gotstar_1", "ENEMY_RED_die_1"}));
  EXPECT_EQ(star->parent(), scene);
  // Left where it was seen: the spike's push out of the overlap still moved the apple a
  // little after the drop, in the same step.
  EXPECT_NEAR(star->position().x, applePos().x, 1.5);
  EXPECT_NEAR(star->position().y, applePos().y, 1.5);
  EXPECT_FALSE(starComp->extraData()->getBool("hold")) << "it can be taken again";
  EXPECT_EQ(levelCalls.callsOf("dropStar").size(), 1u);
  // The body is checked two steps after the death, which happened inside a contact; from then on
  // the apple can no longer be moved by the physics.
  steps(2);
  EXPECT_FALSE(apple->gameObject()->get<Body>()->enabled());
  Vec2 where = applePos();
  steps(30);
  EXPECT_EQ(applePos(), where) << "dead, it stays";
  // The count still reads 1 after the drop, so it tells how many stars were taken, not how many
  // are held.
  EXPECT_EQ(applePawn().starCount(), 1);
}

// A body must not be switched on or off while the physics step runs, yet both the grip and the
// release happen in a contact. The recorded calls show that the platform is told at once and its
// body follows when the step is over.
TEST_F(RedApplePlayTest, ItHoldsAHoldSwitchUntilItsDeathLetsItGoOutsideThePhysicsStep) {
  defineHoldSwitch();
  addGround(0, 3000, kFloor);
  UserComponent* platform = addGhostPlatform({1500, 300}, false);
  ASSERT_TRUE(platform);
  Node* holdSwitch = addHoldSwitch({800, kFloor - 30}, platform);
  auto* sw = static_cast<UserComponent*>(holdSwitch->gameObject()->find(GAMEPLAY_HOLDSWITCH_TYPE));
  walkingApple(600, kFloor);
  ASSERT_GT(appleUntil("holdswitch", 300), 0);
  EXPECT_EQ(appleAnim(), ra::ANIM_BEGINHOLDSWITCH);
  EXPECT_EQ(applePos().x, 800) << "lined up with the switch";
  EXPECT_TRUE(sw->extraData()->getBool("state"));
  EXPECT_EQ(appleRecord().get("holdSwitchObject").asGameObject(), holdSwitch->gameObject());
  // Taken inside the contact: the platform's body waited for the step's end.
  ASSERT_EQ(ghostCalls.size(), 1u);
  EXPECT_EQ(ghostCalls[0].what, "onTriggerOn");
  EXPECT_TRUE(ghostCalls[0].worldBusy);
  EXPECT_FALSE(ghostCalls[0].box2dEnabledAfterCall);
  EXPECT_TRUE(body(ghost)->box2d()->IsEnabled());
  // The first animation only leads into the hold; its end changes the picture and leaves the state
  // as it is.
  appleAnimationEnds();
  EXPECT_EQ(appleAnim(), ra::ANIM_HOLDSWITCH);
  steps(120);
  EXPECT_EQ(appleState(), "holdswitch") << "it holds on";
  EXPECT_EQ(applePos().x, 800);
  EXPECT_EQ(applePawn().velocity(), (Vec2{0, 0}));
  EXPECT_TRUE(sw->extraData()->getBool("state"));
  EXPECT_EQ(ghostCalls.size(), 1u);
  // A spike comes down on it.
  addBlock({applePos().x + 13, applePos().y - 20}, 30, 30, BodyType::Static, SPIKE_COLLISION_TYPE);
  steps(1);
  ASSERT_EQ(appleState(), "dead");
  EXPECT_EQ(appleAnim(), ra::ANIM_DEAD_SPIKE);
  EXPECT_FALSE(sw->extraData()->getBool("state")) << "let go at its death";
  ASSERT_EQ(ghostCalls.size(), 2u);
  EXPECT_EQ(ghostCalls[1].what, "onTriggerOff");
  EXPECT_TRUE(ghostCalls[1].worldBusy) << "released inside the contact callback";
  EXPECT_TRUE(ghostCalls[1].box2dEnabledAfterCall) << "no body switched during the step";
  EXPECT_FALSE(body(ghost)->box2d()->IsEnabled()) << "switched once the step was over";
  // The hold steers the velocity by hand, and death has to give that up as well as the switch.
  EXPECT_FALSE(applePawn().isVelocityManual());
  steps(30);
  EXPECT_EQ(ghostCalls.size(), 2u) << "let go once";
}

TEST_F(RedApplePlayTest, ItThrowsALeverWithTheAnimationOfItsSideAndWalksOn) {
  // The animation depends on the facing and on the lever's position together: the second one plays
  // for an off lever met facing right and for an on lever met facing left, the first one for the
  // other two. A moving lever is passed by.
  struct Case {
    int facing;
    bool on, moving;
    int anim;  // 0: the lever is ignored
  } cases[] = {
      {1, false, false, ra::ANIM_TOGGLESWITCH2},
      {-1, false, false, ra::ANIM_TOGGLESWITCH1},
      {1, true, false, ra::ANIM_TOGGLESWITCH1},
      {-1, true, false, ra::ANIM_TOGGLESWITCH2},
      {1, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.facing << (c.on ? " on" : " off") << (c.moving ? " moving" : ""));
    // toggleSwitch is only recorded, so the lever's own state does not change. The two questions
    // below are answered from the fields each case sets.
    levelCalls.record("toggleSwitch");
    levelCalls.define("getSwitchState", [](CallArgs a) {
      return Value(arg(a, 0).asComponentOf<UserComponent>()->extraData()->getBool("state"));
    });
    // These functions are found by name, so the spelling here has to stay the same as the one the
    // caller uses.
    levelCalls.define("isSwtichMoving", [](CallArgs a) {
      return Value(arg(a, 0).asComponentOf<UserComponent>()->extraData()->getBool("moving"));
    });
    addGround(0, 3000, kFloor);
    Node* lever = addBlock({800, kFloor - 30}, 20, 60, BodyType::Static, SWITCH_COLLISION_TYPE);
    // As a sensor the lever reports the contact without blocking the way.
    fixture(lever)->setSensor(true);
    auto* sw = addUserComponent(*lever->gameObject(), GAMEPLAY_SWITCH_TYPE);
    sw->extraData()->set("state", c.on);
    sw->extraData()->set("moving", c.moving);
    // It starts 200 short of the lever on whichever side makes it walk towards it.
    walkingApple(c.facing > 0 ? 600 : 1000, kFloor, c.facing);
    // Ends when the apple reacts. For a lever that is ignored it ends within 5 of it, well after
    // the box has touched it.
    for (int i = 0; i < 300 && appleState() == "walk" && levelCalls.calls().empty() &&
                    std::abs(applePos().x - 800) > 5;
         ++i)
      steps(1);
    if (!c.anim) {
      EXPECT_EQ(appleState(), "walk");
      EXPECT_TRUE(levelCalls.callsOf("toggleSwitch").empty());
      steps(60);
      // The lever ends at 810, so at 820 the apple has left its middle behind and is not stuck on
      // it.
      EXPECT_GT(applePos().x, 820) << "walked past";
      // Reset here as well, because continue skips the one at the end of the loop.
      resetLevel();
      continue;
    }
    ASSERT_EQ(appleState(), "switch");
    auto toggles = levelCalls.callsOf("toggleSwitch");
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(toggles[0].args[0].asComponentOf<Fixture>(), fixture(lever));
    EXPECT_EQ(appleAnim(), c.anim);
    EXPECT_EQ(appleRecord().get("togglingSwitch").asGameObject(), lever->gameObject());
    EXPECT_EQ(applePawn().velocity(), (Vec2{0, 0}));
    // It follows the lever's node (its height is the floor's to keep).
    lever->setPosition({805, kFloor - 30});
    steps(1);
    // Only a follower of the lever moves these 5 units sideways, since its own velocity is zero.
    EXPECT_EQ(applePos().x, 805);
    // The end of the animation must undo what the switch state set up: the remembered lever, the
    // velocity steered by hand and the stop. The apple then walks on in the direction it came
    // from.
    appleAnimationEnds();
    EXPECT_EQ(appleState(), "walk");
    EXPECT_FALSE(appleRecord().has("togglingSwitch"));
    EXPECT_FALSE(applePawn().isVelocityManual());
    EXPECT_EQ(applePawn().velocity().x, c.facing * ra::WALK_SPEED);
    resetLevel();
  }
}

TEST_F(RedApplePlayTest, ItClimbsALadderThroughAPlatformAndWalksOnAtTheTop) {
  addGround(0, 3000, kFloor);
  // The platform begins at 900, while the climbing box spans 871 to 915 around the ladder's line
  // at 880. It therefore meets the platform on the way up and has to pass through it.
  addGround(900, 1300, 300);  // a platform, its top at 300
  Node* ladder = addBlock({880, 415}, 30, 270, BodyType::Static, LADDER_COLLISION_TYPE);
  fixture(ladder)->setSensor(true);
  walkingApple(600, kFloor);
  ASSERT_GT(appleUntil("climbup", 400), 0);
  EXPECT_EQ(applePos().x, 880) << "on the ladder's line";
  EXPECT_EQ(appleAnim(), ra::ANIM_CLIMB);
  EXPECT_EQ(applePawn().velocity(), (Vec2{0, -ra::CLIMB_SPEED}));
  double y = applePos().y;
  steps(60);
  EXPECT_EQ(appleState(), "climbup") << "through the platform it does not collide with";
  // Climbing is steady: sixty steps up at climbing speed, with no loss where gravity would pull.
  EXPECT_NEAR(applePos().y, y - 60 * ra::CLIMB_SPEED * dt, 0.5);
  ASSERT_GT(appleUntil("passiveair", 300), 0);
  // The ladder is 270 high around 415, so it ends at 280, which is 20 above the platform. The
  // apple is let go up there without speed and drops onto the platform.
  EXPECT_LT(applePos().y + 33, 280) << "past the ladder's top";
  EXPECT_EQ(applePawn().velocity(), (Vec2{0, 0}));
  ASSERT_GE(appleUntil("walk", 60), 0);
  steps(30);
  EXPECT_NEAR(applePos().y + 44, 300, 2.0) << "on the platform";
  EXPECT_GT(applePos().x, 880);
}

// A death on the ladder has to end the climb, drop the star and play one sound, whether it comes
// from a spike contact or a direct call, and in either climbing direction.
TEST_F(RedApplePlayTest, CrushedOrSpikedOnALadderItDiesThere) {
  struct Case {
    ActorState climb;
    bool spike;
  } cases[] = {{CLIMBUP, true}, {CLIMBUP, false}, {CLIMBDOWN, true}, {CLIMBDOWN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << stateName(c.climb) << (c.spike ? " spiked" : " crushed"));
    addGround(0, 3000, kFloor);
    Node* ladder = addBlock({600, 300}, 30, 600, BodyType::Static, LADDER_COLLISION_TYPE);
    fixture(ladder)->setSensor(true);
    walkingApple(400, kFloor);
    Node* star = addStar({0, 0});
    pawn_takestar(get_pawn(apple->gameObject()),
                  static_cast<UserComponent*>(star->gameObject()->find(GAMEPLAY_STAR_TYPE)));
    // The ladder's object goes along with the state change, as the climb needs to know which
    // ladder it is on.
    applePawn().gotoState(state(c.climb), Value(ladder->gameObject()));
    ASSERT_EQ(appleState(), stateName(c.climb));
    steps(30);
    // Taking the star has its own sound, so it is cleared to leave only what the death plays.
    audio().clearRecords();
    if (c.spike) {
      addBlock(applePos(), 20, 20, BodyType::Static, SPIKE_COLLISION_TYPE);
      steps(1);
    } else {
      pawn_die(get_pawn(apple->gameObject()));
    }
    EXPECT_EQ(appleState(), "dead");
    EXPECT_EQ(appleAnim(), ra::ANIM_DEAD_POP) << "floating on the ladder";
    EXPECT_EQ(appleSounds(), std::vector<std::string>{"ENEMY_RED_die_1"});
    EXPECT_FALSE(applePawn().isAlive());
    EXPECT_EQ(star->parent(), scene);
    Vec2 where = applePos();
    steps(30);
    EXPECT_EQ(applePos(), where) << "no longer climbing";
    resetLevel();
  }
}

// On the ground the cause picks the picture, spike or smash; in the air both causes show the same
// pop. An attacking apple counts as standing on the ground.
TEST_F(RedApplePlayTest, EachDeathShowsWhereItHappened) {
  struct Case {
    ActorState state;
    bool spike;
    int anim;
  } cases[] = {
      {WALK, false, ra::ANIM_DEAD_SMASH},     {WALK, true, ra::ANIM_DEAD_SPIKE},
      {PASSIVEAIR, false, ra::ANIM_DEAD_POP}, {PASSIVEAIR, true, ra::ANIM_DEAD_POP},
      {AIR, false, ra::ANIM_DEAD_POP},        {ATTACK, true, ra::ANIM_DEAD_SPIKE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << stateName(c.state) << (c.spike ? " spiked" : " crushed"));
    addGround(0, 3000, kFloor);
    walkingApple(400, kFloor);
    if (c.state != WALK) applePawn().gotoState(state(c.state));
    ASSERT_EQ(appleState(), stateName(c.state));
    audio().clearRecords();
    // The second call meets an apple that is already dead and must not start another death or
    // another sound.
    for (int twice = 0; twice < 2; ++twice)
      c.spike ? applePawn().dieSpike() : applePawn().dieSmash();
    EXPECT_EQ(appleState(), "dead");
    EXPECT_EQ(appleAnim(), c.anim);
    EXPECT_EQ(appleSounds(), std::vector<std::string>{"ENEMY_RED_die_1"}) << "once";
    resetLevel();
  }
  // Invincible, and by an attack: it lives on.
  addGround(0, 3000, kFloor);
  walkingApple(400, kFloor);
  applePawn().setInvincible(true);
  applePawn().dieSmash();
  applePawn().dieSpike();
  // Invincibility is taken off before the attack, so surviving it is down to the kind of death
  // alone.
  applePawn().setInvincible(false);
  applePawn().dieAttack();
  EXPECT_EQ(appleState(), "walk");
  EXPECT_TRUE(applePawn().isAlive());
}

// Follows the state table: walk, air, passiveair and climbup have a row to passiveair, while
// attack, switch and holdswitch do not. A refused throw leaves the state as it was.
TEST_F(RedApplePlayTest, AThrowIntoTheAirIsTakenWhereItsTableAllowsIt) {
  struct Case {
    ActorState state;
    bool taken;
  } cases[] = {{WALK, true},    {AIR, true},     {PASSIVEAIR, true}, {CLIMBUP, true},
               {ATTACK, false}, {SWITCH, false}, {HOLDSWITCH, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(stateName(c.state));
    addGround(0, 3000, kFloor);
    walkingApple(400, kFloor);
    if (c.state != WALK) applePawn().gotoState(state(c.state), Value(ra::ANIM_TOGGLESWITCH1));
    ASSERT_EQ(appleState(), stateName(c.state));
    PawnHandle p = get_pawn(apple->gameObject());
    pawn_gotostate(p, PASSIVEAIR, Vec2{200, -500});
    EXPECT_EQ(appleState(), c.taken ? "passiveair" : stateName(c.state));
    if (c.taken) {
      // The vector handed over becomes the velocity as it is: 200 to the right and 500 upwards.
      EXPECT_EQ(applePawn().velocity(), (Vec2{200, -500}));
    }
    resetLevel();
  }
}

TEST_F(RedApplePlayTest, WalkingIntoALooseBoxItPushes) {
  addGround(0, 3000, kFloor);
  // The box is dynamic, so it gives way. Its near face is at 730, which the front of the apple
  // reaches at 730 - 35 = 695.
  addBlock({760, kFloor - 30}, 60, 60, BodyType::Dynamic);
  placeApple({600, kFloor - 45});
  // With avoidCollision left on, the apple would turn at the box as it does at a wall and not come
  // to push it.
  appleRecord().set("avoidCollision", false);
  appleComp->call("onStart");
  ASSERT_GE(appleUntil("walk", 30), 0);
  for (int i = 0; i < 200 && appleAnim() == ra::ANIM_WALK; ++i) steps(1);
  EXPECT_EQ(appleAnim(), ra::ANIM_BEGINPUSH);
  EXPECT_EQ(appleState(), "walk");
  EXPECT_EQ(applePawn().velocity().x, ra::WALK_SPEED) << "pushing changes only the picture";
  // The opening push picture plays once, and its end leads to the lasting one.
  appleAnimationEnds();
  EXPECT_EQ(appleAnim(), ra::ANIM_PUSH);
}

}  // namespace
}  // namespace quop::actor::testing
