// The star timer: its twelve clock frames over its time, counted from the start of play
// only; when the time is up its star vanishes, once, wherever it is; a taken star or no star
// leaves only the frames. Its designer fields and reference survive a level file.
#include "mechanics/star_timer.h"

#include "core/user_data_desc.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "mechanics/star.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

// Checks a timer that shows its elapsed share as one of twelve frames and dismisses its linked
// star when the time runs out. As in the star tests, a recorded star-destroyed listener tells how
// many stars were reported, whether by a dismissal or by the end of a pop. Time is counted in
// fixed steps of 1/60 s, and the clock begins only with the onStart visit. The link is a component
// reference in the timer's record, so the tests also follow it through a level file.
class StarTimerTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    calls.record("test.starDestroyed");
    GameArbiter::registerStarDestroyEvent(functions().find("test.starDestroyed"));
  }
  static std::string frameOf(Node* timer) {
    return timer->gameObject()->get<BitmapSource>()->descFilename();
  }
  size_t heard() const { return calls.callsOf("test.starDestroyed").size(); }
};

TEST_F(StarTimerTest, TheFrameIsTheTwelfthOfTheTimeGone) {
  struct Case {
    // The frame is the fraction times twelve, rounded down: 11.5 / 12 gives 11, and a hair under 1
    // / 12 still gives 0. From 1 on there is no frame, so a thirteenth is never asked for.
    double fraction;
    std::optional<int> frame;
  } cases[] = {{0, 0},          {1.0 / 12 - 1e-9, 0}, {1.0 / 12, 1},    {0.5, 6},
               {11.5 / 12, 11}, {1, std::nullopt},    {3, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(starTimerFrame(c.fraction), c.frame) << c.fraction;
}

TEST_F(StarTimerTest, ItsClockRunsFromTheStartOfPlayAndItsLastFrameStays) {
  Node* timer = addStarTimer({100, 100}, nullptr);
  visit(*scene, "onPreStart");
  // Two seconds of tour, long enough for three frames to pass if the clock were already running.
  steps(120);
  EXPECT_EQ(frameOf(timer), "data/gfx/Item/bone_timer_thumb.yaml") << "still during the tour";
  visit(*scene, "onStart");
  // Each frame shows for 2/3 s: 40 steps (within the rounding of the summed steps).
  struct Check {
    // Counted from the start of play, not from the previous check. With 40 steps a frame, frame 11
    // covers steps 440 to 480, so 470 is inside it and 600 is well after the end.
    int afterSteps;
    const char* frame;
  } checks[] = {{1, "time_00"},  {39, "time_00"},  {41, "time_01"}, {79, "time_01"},
                {81, "time_02"}, {470, "time_11"}, {600, "time_11"}};
  int done = 0;
  for (const Check& c : checks) {
    steps(c.afterSteps - done);
    done = c.afterSteps;
    EXPECT_EQ(frameOf(timer), std::string("data/gfx/") + c.frame + ".yaml") << c.afterSteps;
  }
  EXPECT_FALSE(timer->gameObject()->get<BitmapSource>()->isPlaceholder());
  EXPECT_EQ(heard(), 0u) << "a timer without a star only shows its frames";
}

TEST_F(StarTimerTest, TheHeroTooSlowFindsNoStarWhereTheTimerDismissedIt) {
  addGround(0, 3000, 550);
  addStar({900, 500});
  addStarTimer({900, 400}, nodesWith(GAMEPLAY_STAR_TYPE)[0], 1.0);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* star = nodesWith(GAMEPLAY_STAR_TYPE)[0];
  Node* timer = nodesWith(GAMEPLAY_STAR_TIMER_TYPE)[0];
  EXPECT_EQ(fieldComponent(*comp(timer, GAMEPLAY_STAR_TIMER_TYPE)->extraData(), "linkedStar"),
            comp(star, GAMEPLAY_STAR_TYPE))
      << "the loaded timer guards the loaded star";
  Handle<Node> h(star);
  startPlay({300, 500});
  // One second is 60 steps; the window of 56 to 70 allows for rounding and for the freeing. At 275
  // a second the hero needs over two seconds to cover the 600 to the star, so he cannot get there
  // first.
  ASSERT_GT(stepsUntil([&] { return !h; }, 70), 55) << "gone after its second";
  EXPECT_EQ(heard(), 1u);
  EXPECT_TRUE(played().empty()) << "no sound";
  ASSERT_GT(stepsUntil([&] { return hero->position().x > 1000; }, 600), 0);
  EXPECT_EQ(GameArbiter::getStarCount(), 0);
  EXPECT_EQ(heard(), 1u);
  EXPECT_EQ(frameOf(timer), "data/gfx/time_11.yaml");
}

TEST_F(StarTimerTest, AStarTakenInTimeIsNotDismissedAfterwards) {
  Node* star = addStar({100, 100});
  addStarTimer({100, 50}, star, 0.5);
  hero = create_player(scene, 500, 100, 1, false);
  visit(*scene, "onStart");
  fixture(star)->beginContact()(*fixture(star), *hero->gameObject()->get<Fixture>(), {}, 0);
  // Twice the timer's 30 steps, so both the pop and the timeout are over when the reports are
  // counted. A second report would mean that the timer had dismissed a taken star.
  steps(60);
  EXPECT_EQ(GameArbiter::getStarCount(), 1);
  EXPECT_EQ(heard(), 1u) << "only the pop's end";
}

TEST_F(StarTimerTest, ACarriedStarVanishesFromItsCarrier) {
  Node* carrier = scene->addChild(Node::create("carrier"));
  Node* star = addStar({0, 0});
  addStarTimer({100, 50}, star, 0.25);
  visit(*scene, "onStart");
  // Does by hand what a pick-up does, a new parent and the hold flag, so that no enemy actor is
  // needed. The time of 0.25 s is up after 15 steps.
  star->reparent(carrier);
  comp(star, GAMEPLAY_STAR_TYPE)->extraData()->set("hold", true);
  Handle<Node> h(star);
  steps(30);
  EXPECT_FALSE(h);
  EXPECT_EQ(carrier->childCount(), 0u);
  EXPECT_EQ(heard(), 1u);
}

TEST_F(StarTimerTest, ALevelFileKeepsTheDesignersTimeAndStar) {
  Node* star = addStar({300, 200});
  addStarTimer({300, 150}, star, 3.5);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* t = comp(level->child(1), GAMEPLAY_STAR_TIMER_TYPE);
  ASSERT_NE(t, nullptr);
  // The designer's fields are stored as descriptor objects rather than bare values, so the type,
  // the step and the value must each come back.
  auto dismissTime = t->extraData()->get("dismissTime").asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(dismissTime);
  EXPECT_EQ(dismissTime->get(), Value(3.5));
  EXPECT_EQ(dismissTime->getStep(), 0.5);
  auto linked = t->extraData()->get("linkedStar").asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->getTypename(), Value(WILDCARD_TYPE));
  // The reference must point to the star of the loaded level. The star was added first, so it is
  // child 0 and the timer child 1.
  EXPECT_EQ(linked->get().asComponent(), comp(level->child(0), GAMEPLAY_STAR_TYPE));
  EXPECT_FALSE(t->extraData()->getBool("started", true));
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(t->function("onStart"))), GAMEPLAY_STAR_TIMER_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(t->function("onUpdate"))), GAMEPLAY_STAR_TIMER_TYPE * 100 + 2);
}

}  // namespace
}  // namespace quop::testing
