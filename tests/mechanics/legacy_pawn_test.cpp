// The pawn interface the earlier level objects use, over the live actors: which objects are
// actors, and what each numbered action does to the hero.
#include "mechanics/legacy_pawn.h"

#include "actor/pawn.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class LegacyPawnTest : public MechanicsTest {};

TEST_F(LegacyPawnTest, OnlyActorsHaveAPawnAndATypeAndTheirVelocityIsThePawnsOwnRecord) {
  startPlay({300, 300});
  Node* crate = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  EXPECT_EQ(legacy::pawnGetType(hero->gameObject()), GAMEPLAY_PLAYER_TYPE);
  EXPECT_EQ(legacy::pawnGetType(crate->gameObject()), 0);
  EXPECT_EQ(legacy::pawnGetType(nullptr), 0);
  EXPECT_FALSE(legacy::getPawn(crate->gameObject()));
  EXPECT_FALSE(legacy::getPawn(nullptr));
  auto pawn = legacy::getPawn(hero->gameObject());
  ASSERT_TRUE(pawn);
  pawn->setVelocity(12, -34);
  TablePtr v = pawn->getVelocity();
  EXPECT_EQ(v->getNumber("x"), 12);
  v->set("y", 56);  // written in place, as the older objects do
  EXPECT_EQ(get_pawn(hero->gameObject())->velocity(), (Vec2{12, 56}));
  // Paused, he neither moves by himself nor is set upright.
  pawn->pause(true);
  hero->transform()->setRotation(0.4);
  Vec2 at = hero->position();
  steps(3);
  EXPECT_EQ(hero->position(), at);
  EXPECT_EQ(hero->transform()->rotation(), 0.4);
  pawn->pause(false);
  steps(1);
  EXPECT_EQ(hero->transform()->rotation(), 0);
  EXPECT_NE(hero->position(), at);
}

TEST_F(LegacyPawnTest, EachLegacyActionHasItsLiveCounterpartOrChangesNothing) {
  struct Case {
    const char* what;
    legacy::ActionState action;
    const char* state;  // the hero's state afterwards
    const char* animation;
  } cases[] = {
      {"jump", legacy::JUMP, "passiveair", "jump2.yaml"},
      {"bounce away", legacy::BOUNCEAWAY, "passiveair", "jump2.yaml"},
      {"dangling", legacy::DANGLING, "walk", "hang.yaml"},
      {"an action no live state answers", legacy::CRAWLHOLD, "walk", "walking.yaml"},
  };
  addGround(0, 3000, 550);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPlay({300, 500});
    ASSERT_GT(stepsUntil([&] { return heroState() == "walk"; }, 60), 0);
    auto pawn = legacy::getPawn(hero->gameObject());
    pawn->setVelocity(-100, -600);
    pawn->changeAction(c.action);
    EXPECT_EQ(heroState(), c.state);
    EXPECT_TRUE(hero->gameObject()->get<BitmapSource>()->descFilename().ends_with(c.animation))
        << hero->gameObject()->get<BitmapSource>()->descFilename();
    if (std::string(c.state) == "passiveair") {
      EXPECT_EQ(pawn->velocity(), (Vec2{-100, -600})) << "launched as set";
    }
    destroy_player(scene, hero);
    steps(1);
  }
  // A dead pawn changes nothing.
  startPlay({300, 500});
  auto pawn = legacy::getPawn(hero->gameObject());
  pawn->dieSmash();
  EXPECT_EQ(heroState(), "dead");
  pawn->changeAction(legacy::JUMP);
  EXPECT_EQ(heroState(), "dead");
}

}  // namespace
}  // namespace quop::testing
