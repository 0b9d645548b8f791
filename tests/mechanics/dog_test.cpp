// The dog: an idle animation at most every six seconds, never two at once, each of the two
// about half of the time; a dog through a level file.
#include "mechanics/dog.h"

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// The dog's timer is tested by writing its record directly, which puts it at a chosen moment, and
// by counting physics steps from there. Which animation was chosen is read from the name of the
// file its bitmap source has loaded, one of the two below. A started animation sets doingAction,
// which holds back the next one until the end message arrives; the tests send that message
// themselves.
constexpr const char* kFirst = "data/gfx/dog/dog_waiting_1.yaml";
constexpr const char* kSecond = "data/gfx/dog/dog_waiting_2.yaml";

class DogTest : public MechanicsTest {
 protected:
  // The dog already shows the first animation, so a test that waits for a change has to load
  // another picture first.
  Node* addDog(Vec2 at) {
    Node* n = scene->addChild(Node::create("dog"));
    n->setPosition(at);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load(kFirst);
    add(n, GAMEPLAY_DOG_TYPE, initDogComponent);
    return n;
  }
  static Table& record(Node* n) { return *comp(n, GAMEPLAY_DOG_TYPE)->extraData(); }
  static BitmapSource& source(Node* n) { return *n->gameObject()->get<BitmapSource>(); }
};

TEST_F(DogTest, AnIdleAnimationStartsEverySixSecondsOnlyWhenNoneIsPlaying) {
  Node* dog = addDog({100, 100});
  int six = stepsToPass(6.0);
  steps(six);
  EXPECT_EQ(source(dog).descFilename(), kFirst) << "nothing before its start";
  visit(*scene, "onStart");
  // Counting starts from zero here, so the check falls exactly on the last of the next six
  // seconds' steps.
  record(dog).set("animationTimer", 0);
  source(dog).load("data/gfx/box.yaml");  // a still picture, to tell the loads apart
  LogCapture log;
  // One step short of six seconds nothing may change; the single step after it must bring the
  // animation.
  steps(six - 1);
  EXPECT_EQ(source(dog).descFilename(), "data/gfx/box.yaml");
  steps(1);
  std::string first = source(dog).descFilename();
  EXPECT_TRUE(first == kFirst || first == kSecond) << first;
  EXPECT_TRUE(record(dog).getBool("doingAction"));
  EXPECT_EQ(log.count("Change dog animation"), 1u);
  // Longer than six seconds: the next checks pass it by.
  source(dog).setPaused(true);
  source(dog).load("data/gfx/box.yaml");
  // Twelve seconds bring two checks, and both find the dog busy.
  steps(2 * six);
  EXPECT_EQ(source(dog).descFilename(), "data/gfx/box.yaml");
  EXPECT_EQ(log.count("Change dog animation"), 1u);
  dog->gameObject()->sendMessage(MSG_ANIMATION_END);
  EXPECT_EQ(log.count("Dog animation end"), 1u);
  // The default of true makes a missing flag fail, so this passes only if the flag was really set
  // to false.
  EXPECT_FALSE(record(dog).getBool("doingAction", true));
  steps(six);
  EXPECT_NE(source(dog).descFilename(), "data/gfx/box.yaml") << "the first check after its end";
  EXPECT_EQ(log.count("Change dog animation"), 2u);
}

TEST_F(DogTest, EachIdleAnimationIsChosenAboutHalfTheTime) {
  Node* dog = addDog({100, 100});
  visit(*scene, "onStart");
  // A fixed seed makes the 400 choices the same in every run.
  rng().seed(7);
  int first = 0, second = 0;
  for (int check = 0; check < 400; ++check) {
    // A full timer and a cleared flag make the very next step a check that may choose, without
    // waiting six seconds for it.
    record(dog).set("animationTimer", 6.0);
    record(dog).set("doingAction", false);
    steps(1);
    if (source(dog).descFilename() == kFirst) ++first;
    if (source(dog).descFilename() == kSecond) ++second;
  }
  EXPECT_EQ(first + second, 400);
  // Even chances give about 200 of each with a spread of about 10, so 160 leaves a wide margin.
  EXPECT_GT(first, 160);
  EXPECT_GT(second, 160);
}

TEST_F(DogTest, ALevelFileKeepsTheDogAndNamesItsFunctionsByTheirIds) {
  Node* dog = addDog({100, 100});
  record(dog).set("waitTime", 4.0);
  record(dog).set("animationTimer", 5.9);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = nodesWith(GAMEPLAY_DOG_TYPE)[0];
  UserComponent* c = comp(loaded, GAMEPLAY_DOG_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  int64_t base = GAMEPLAY_DOG_TYPE * 100;
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), base + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onUpdate"))), base + 2);
  EXPECT_EQ(p.idOf(Value(functions().find("Dog.onAnimationEnd"))), base + 3);
  EXPECT_EQ(record(loaded).getNumber("waitTime"), 4.0);
  visit(*level, "onStart");
  // The record refers to the loaded dog's own bitmap source, not to that of the dog that was
  // saved.
  EXPECT_EQ(record(loaded).get("bitmapsource").asComponent(),
            loaded->gameObject()->get<BitmapSource>());
  // From the stored 5.9, a tenth of a second reaches 6.0. If the start had set the timer back to
  // zero, nothing would happen yet.
  steps(stepsToPass(0.1));
  EXPECT_TRUE(record(loaded).getBool("doingAction")) << "its stored timer went on";
  loaded->gameObject()->sendMessage(MSG_ANIMATION_END);
  EXPECT_FALSE(record(loaded).getBool("doingAction", true));
}

}  // namespace
}  // namespace quop::testing
