// The kick boot: the hero walks in, waits while the leg draws back and is kicked his boot's
// way at the release, as hard as the leg was drawn; the cycling and the holding leg; a kick
// released before its first draw; the leg's art and mirror; a level file's fields and ids.
#include "mechanics/boot.h"

#include <numbers>

#include "actor/pawn.h"
#include "actor/player/player_constants.h"
#include "engine/base/time.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

constexpr double kQuarter = std::numbers::pi / 2;

class BootTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    loadSounds({"HERO_kickass", "HERO_die_1"});
  }

  // A boot on the ground as the boot prefab has it: a sensor the hero walks into, its leg
  // as the first child.
  Node* addBoot(Vec2 at, int direction = 1, bool cycling = true) {
    Node* n = addObject(at, "data/gfx/boot_base.yaml", 40);
    Node* leg = n->addChild(Node::create("leg"));
    leg->gameObject()->add<Sprite>();
    leg->gameObject()->add<BitmapSource>()->load("data/gfx/boot.yaml");
    UserComponent* c = add(n, GAMEPLAY_BOOT_TYPE, initBootComponent);
    c->extraData()->set("direction", direction);
    c->extraData()->set("isCycle", cycling);
    return n;
  }
  static Table& record(Node* boot) { return *comp(boot, GAMEPLAY_BOOT_TYPE)->extraData(); }
  static double legAngle(Node* boot) { return boot->child(0)->transform()->rotation(); }
  Vec2 pawnVelocity() const { return pawn_getvelocity(get_pawn(hero->gameObject())); }
  static Vec2 launchOf(double angle, int direction) {
    return {angle * direction * 250, -std::abs(angle * 800)};
  }
};

TEST_F(BootTest, TheHeroWalksInWaitsAndIsKickedHisBootsWayAsHardAsTheLegWasDrawn) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    addGround(0, 3000, 550);
    addBoot({700, 530}, direction);
    ASSERT_NE(playFromFile(), nullptr);
    Node* boot = nodesWith(GAMEPLAY_BOOT_TYPE)[0];
    startPlay({400, 500});
    EXPECT_EQ(boot->child(0)->gameObject()->get<Sprite>()->flippedHorizontally(), direction < 0);
    ASSERT_GT(stepsUntil([&] { return heroState() == "waitkickass"; }, 200), 0);
    EXPECT_EQ(hero->position().x, 700) << "standing in the boot";
    EXPECT_EQ(record(boot).getNumber("state"), 1);
    steps(30);  // half a second: the leg is drawn about 45 degrees back
    double drawn = record(boot).getNumber("kickRotation");
    EXPECT_NEAR(drawn, kQuarter / 2, 0.03);
    EXPECT_NEAR(legAngle(boot), drawn * direction, 1e-9) << "turned the boot's way";
    press();
    letGo();
    EXPECT_EQ(record(boot).getNumber("state"), 2) << "released";
    steps(8);
    EXPECT_LT(std::abs(legAngle(boot)), std::abs(drawn * direction)) << "swinging back";
    EXPECT_EQ(heroState(), "waitkickass") << "kicked when the leg is back at rest";
    int kicked = stepsUntil([&] { return heroState() == "passiveair"; }, 20);
    EXPECT_GT(kicked, 5);
    EXPECT_EQ(legAngle(boot), 0);
    EXPECT_EQ(record(boot).getNumber("state"), 0);
    Vec2 launch = launchOf(drawn, direction);
    EXPECT_NEAR(pawnVelocity().x, launch.x, 1e-6);
    EXPECT_NEAR(pawnVelocity().y, launch.y, 40) << "less a step of gravity at most";
    EXPECT_EQ(countOf(played(), "HERO_kickass"), 1u);
    steps(20);
    EXPECT_LT(hero->position().y, 450) << "up in the air";
    EXPECT_GT((hero->position().x - 700) * direction, 50) << "flying the boot's way";
    freshLevel();
    audio().clearRecords();
  }
}

TEST_F(BootTest, SpikesThatReachTheHeroWaitingInTheBootKillHimAndTheKickLeavesHimDead) {
  addGround(0, 3000, 550);
  addBoot({700, 530});
  ASSERT_NE(playFromFile(), nullptr);
  startPlay({400, 500});
  ASSERT_GT(stepsUntil([&] { return heroState() == "waitkickass"; }, 200), 0);
  // Points that come down onto his head while the leg draws back.
  addBlock({700, hero->position().y - 40}, 40, 20, BodyType::Static, SPIKE_COLLISION_TYPE);
  steps(2);
  EXPECT_EQ(heroState(), "dead");
  EXPECT_EQ(actor::getPawn(*hero->gameObject())->getCurrentAnimation(),
            actor::player::ANIM_DEAD_SPIKE);
  EXPECT_EQ(countOf(played(), "HERO_die_1"), 1u);
  press();
  letGo();
  steps(40);
  EXPECT_EQ(heroState(), "dead") << "the boot kicks no dead hero back to life";
}

TEST_F(BootTest, ACyclingLegSwingsToAndFroAndAHoldingOneStopsAtAQuarterTurn) {
  Node* cycling = addBoot({200, 300}, 1, true);
  Node* holding = addBoot({600, 300}, -1, false);
  visit(*scene, "onStart");
  for (Node* b : {cycling, holding}) beginKickAss(*b->gameObject());
  double top = 0;
  int back = -1;
  for (int i = 1; i <= 150; ++i) {
    steps(1);
    double a = record(cycling).getNumber("kickRotation");
    top = std::max(top, a);
    if (back < 0 && i > 60 && a <= 0) back = i;
  }
  EXPECT_NEAR(top, kQuarter, kQuarter / 60 + 1e-9) << "passes the end by a step at most";
  EXPECT_NEAR(back, 120, 2) << "back at rest after two seconds";
  EXPECT_GT(record(cycling).getNumber("kickRotation"), 0) << "and drawing again";
  EXPECT_EQ(record(holding).getNumber("kickRotation"), kQuarter) << "held at the quarter turn";
  EXPECT_EQ(legAngle(holding), -kQuarter) << "turned the other way";
  // Held past a second, it launches with the full draw (by name, as the hero reads it).
  Value v = callByName("getKickAssVelocity", {Value(holding->gameObject())});
  ASSERT_TRUE(v.isTable());
  EXPECT_NEAR(v.asTable()->getNumber("x"), -392.7, 0.05);
  EXPECT_NEAR(v.asTable()->getNumber("y"), -1256.6, 0.05);
  EXPECT_EQ(callByName("getKickAssDirection", {Value(holding->gameObject())}), Value(-1));
  EXPECT_EQ(callByName("getKickAssDirection", {Value(scene->gameObject())}), Value(1))
      << "no boot there";
}

TEST_F(BootTest, AKickReleasedBeforeItsFirstDrawLaunchesFromRest) {
  // The hero steps in and the tap ends within the same step: the level's first kick, and
  // one after a kick that was drawn fully; neither reads an older angle.
  for (bool afterFullDraw : {false, true}) {
    SCOPED_TRACE(afterFullDraw);
    addGround(0, 3000, 550);
    addBoot({700, 530});
    ASSERT_NE(playFromFile(), nullptr);
    Node* boot = nodesWith(GAMEPLAY_BOOT_TYPE)[0];
    startPlay({400, 500});
    if (afterFullDraw) record(boot).set("kickRotation", kQuarter);
    ASSERT_GT(stepsUntil([&] { return heroState() == "waitkickass"; }, 200), 0);
    beginKickAss(*boot->gameObject());  // as he stepped in, with no draw step since
    press();
    letGo();
    EXPECT_EQ(record(boot).getNumber("state"), 2);
    Value v = callByName("getKickAssVelocity", {Value(boot->gameObject())});
    ASSERT_TRUE(v.isTable());
    EXPECT_EQ(v.asTable()->getNumber("x", 1), 0);
    EXPECT_EQ(v.asTable()->getNumber("y", 1), 0);
    double groundY = hero->position().y;
    ASSERT_GT(stepsUntil([&] { return heroState() != "waitkickass"; }, 30), 0);
    steps(10);
    EXPECT_EQ(heroState(), "walk") << "let out of the boot, not thrown";
    EXPECT_NEAR(hero->position().y, groundY, 2.0);
    freshLevel();
  }
}

TEST_F(BootTest, AHoldingBootShowsItsOwnLegAndTheStagesAreLogged) {
  LogCapture log;
  Node* cycling = addBoot({200, 300}, 1, true);
  Node* holding = addBoot({600, 300}, 1, false);
  visit(*scene, "onPreStart");
  visit(*scene, "onStart");
  auto legArt = [](Node* b) {
    return b->child(0)->gameObject()->get<BitmapSource>()->descFilename();
  };
  EXPECT_EQ(legArt(cycling), "data/gfx/boot.yaml");
  EXPECT_EQ(legArt(holding), "data/gfx/boot_g.yaml");
  EXPECT_FALSE(holding->child(0)->gameObject()->get<BitmapSource>()->isPlaceholder());
  EXPECT_EQ(log.count("init boot"), 2u);
  EXPECT_EQ(log.count("boot on prestart"), 2u);
  EXPECT_EQ(log.count("boot onstart"), 2u);
  // A boot without a leg neither turns nor fails.
  Node* legless = addObject({900, 300}, "data/gfx/boot_base.yaml", 40);
  add(legless, GAMEPLAY_BOOT_TYPE, initBootComponent);
  EXPECT_EQ(log.count("init boot"), 3u);
  visit(*legless, "onPreStart");
  visit(*legless, "onStart");
  beginKickAss(*legless->gameObject());
  steps(5);
  EXPECT_GT(record(legless).getNumber("kickRotation"), 0);
}

TEST_F(BootTest, ALevelFileKeepsItsFieldsAndNamesItsFunctionsByTheirIds) {
  addBoot({600, 300}, -1, false);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(nodesWith(GAMEPLAY_BOOT_TYPE)[0], GAMEPLAY_BOOT_TYPE);
  EXPECT_EQ(c->extraData()->getNumber("direction"), -1);
  EXPECT_FALSE(c->extraData()->getBool("isCycle", true));
  const Permanents& p = PlutoPersist::permanents();
  const int64_t base = int64_t{GAMEPLAY_BOOT_TYPE} * 100;
  EXPECT_EQ(p.idOf(Value(c->updateFunction())), base + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), base + 2);
  EXPECT_EQ(p.idOf(Value(c->function("onPreStart"))), base + 3);
  visit(*level, "onPreStart");
  visit(*level, "onStart");
  beginKickAss(*c->gameObject());
  steps(10);
  EXPECT_LT(c->node()->child(0)->transform()->rotation(), 0) << "updated from the file";
}

}  // namespace
}  // namespace quop::testing
