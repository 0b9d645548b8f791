// The bitmap source: frame animation counted in fixed steps, the end message of a
// once-animation, pausing, frames by name and by fraction, the centre point.
#include "engine/gfx/bitmap_source.h"

#include <gtest/gtest.h>

#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

// Checks how a BitmapSource steps through frames and what it hands to the Sprite on the same game
// object. SetUp() writes a strip of four frames and makes sure there is a current scene.
// animated() then builds a node, loads a description and counts end messages in `ends`. The tests
// move time with steps() and read the source's frame or the sprite's region, whose x is the frame
// number times 8.
class BitmapSourceTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // Four 8 x 8 frames side by side, each its own shade of red.
    writePng("data/gfx/anim.png", 32, 8, kBlack, [](int x, int) {
      // x / 8 is whole-number division: columns 0 to 7 give 60, 8 to 15 give 120, and the last
      // frame gives 240, which still fits a colour byte.
      return Rgb{60 * (x / 8 + 1), 0, 0};
    });
    scene = director().currentScene();
    // The pointer has to be read again after applySceneChanges(), because the one taken above is
    // null whenever this branch runs.
    if (!scene) {
      director().replaceScene(Node::create("scene"));
      director().applySceneChanges();
      scene = director().currentScene();
    }
  }
  // A node with a sprite and a bitmap source of `desc`, and a counter of end messages.
  BitmapSource* animated(const std::string& desc) {
    writeFile("data/gfx/a.yaml", desc);
    Node* n = scene->addChild(Node::create("anim"));
    GameObject* go = n->gameObject();
    sprite = go->add<Sprite>();
    auto* src = go->add<BitmapSource>();
    // The component and the message handler below must use the same type number, as that is how
    // the message finds the component holding "onAnimEnd".
    auto* uc = addUserComponent(*go, GC_USER_TYPE + 7);
    uc->setFunction("onAnimEnd", functions().define("test.onAnimEnd", [this](CallArgs) {
      ++ends;
      endStep = director().stepCount();
      return Value();
    }));
    // The handler is in place before load() starts an animation, so no end message can go
    // uncounted.
    go->addMessageHandler(MSG_ANIMATION_END, GC_USER_TYPE + 7, "onAnimEnd");
    src->load("data/gfx/a.yaml");
    return src;
  }
  Node* scene = nullptr;
  Sprite* sprite = nullptr;
  int ends = 0;
  uint64_t endStep = 0;
};

TEST_F(BitmapSourceTest, OnceAnimationAdvancesPerFixedStepAndEndsWithOneMessage) {
  // 4 frames of 0.1 s: 6 steps each, 24 steps in all.
  BitmapSource* src =
      animated("image: anim.png\nframe_size: [8, 8]\nanimation: {frame_time: 0.1, loop: false}\n");
  ASSERT_FALSE(src->isPlaceholder());
  std::vector<int> seen;
  // The frame is read before each step, so entry i is the frame after i steps. Thirty entries
  // cover the 24 steps of play and 6 more on the last frame.
  for (int i = 0; i < 30; ++i) {
    seen.push_back(src->currentFrame());
    steps(1);
  }
  std::vector<int> expected;
  for (int f = 0; f < 4; ++f) expected.insert(expected.end(), 6, f);
  expected.insert(expected.end(), 6, 3);  // stays on its last frame
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ends, 1);
  // The handler reads the count from inside the step, where it is still 23 during the 24th step.
  EXPECT_EQ(endStep, 23u) << "the message comes in the 24th step, when the last frame's time is up";
  EXPECT_TRUE(src->isFinished());
  EXPECT_EQ(sprite->region().x, 24) << "the sprite shows the frame the source is on";
}

// The description has no `loop` key, so this also checks that looping is the default. 0.05 s is 3
// steps, and currentFrame() gives the number from the `frames` list, not the place in it.
TEST_F(BitmapSourceTest, LoopingAnimationWrapsAndSendsNothing) {
  BitmapSource* src = animated(
      "image: anim.png\nframe_size: [8, 8]\nanimation: {frames: [3, 1], frame_time: 0.05}\n");
  std::vector<int> seen;
  for (int i = 0; i < 13; ++i) {
    seen.push_back(src->currentFrame());
    steps(1);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 3, 3, 1, 1, 1, 3, 3, 3, 1, 1, 1, 3}));
  EXPECT_EQ(ends, 0);
}

TEST_F(BitmapSourceTest, PauseHoldsTheFrameAndTheDirectorsPauseToo) {
  BitmapSource* src =
      animated("image: anim.png\nframe_size: [8, 8]\nanimation: {frame_time: 0.1}\npaused: true\n");
  EXPECT_TRUE(src->isPaused());
  // Twenty steps are more than three frames' time. That the next 6 steps reach just frame 1 shows
  // that paused time is not saved up.
  steps(20);
  EXPECT_EQ(src->currentFrame(), 0);
  src->setPaused(false);
  steps(6);
  EXPECT_EQ(src->currentFrame(), 1);
  director().pause();
  // Unpaused, 12 steps would have gone two frames further, to frame 3.
  steps(12);
  EXPECT_EQ(src->currentFrame(), 1) << "a paused world does not animate";
}

TEST_F(BitmapSourceTest, AnimationPercentPicksTheFrameAndPlaysOnFromIt) {
  BitmapSource* src =
      animated("image: anim.png\nframe_size: [8, 8]\nanimation: {frame_time: 0.1, loop: false}\n");
  struct Case {
    double fraction;
    int frame;
  };
  // The fraction times 4, rounded down and held to 0..3: 0.24 gives 0.96 and so frame 0, 0.6 gives
  // 2.4 and so frame 2, while 1 and 7 both stop at 3.
  for (Case c : {Case{0, 0}, Case{0.24, 0}, Case{0.25, 1}, Case{0.6, 2}, Case{1, 3}, Case{7, 3},
                 Case{-1, 0}}) {
    src->setAnimationPercent(c.fraction);
    EXPECT_EQ(src->currentFrame(), c.frame) << c.fraction;
  }
  // Frame 2 starts with its full time: 6 steps lead to frame 3 and 6 more to the end. A count of 1
  // also shows that jumping to the last frame above sent no message.
  src->setAnimationPercent(0.5);
  steps(6);
  EXPECT_EQ(src->currentFrame(), 3);
  steps(6);
  EXPECT_EQ(ends, 1);
}

TEST_F(BitmapSourceTest, NamedFramesAndAnAbsentFrameShowsNothing) {
  BitmapSource* src =
      animated("image: anim.png\nframe_size: [8, 8]\nnames: {normal: 0, pushed: 2}\n");
  EXPECT_TRUE(src->hasFrame("pushed"));
  EXPECT_FALSE(src->hasFrame("disabled"));
  EXPECT_TRUE(src->showFrame("pushed"));
  EXPECT_EQ(sprite->region().x, 16);
  EXPECT_EQ(sprite->bitmapName(), "pushed");
  // Asking for an absent name is not a no-op: it returns false and also takes away the picture
  // shown before.
  EXPECT_FALSE(src->showFrame("disabled"));
  EXPECT_FALSE(sprite->hasPicture());
  EXPECT_TRUE(src->showFrameByName("3")) << "an unnamed frame is known by its number";
  EXPECT_EQ(sprite->region().x, 24);
  EXPECT_FALSE(src->showFrameByName("9"));
}

TEST_F(BitmapSourceTest, EndMessageHandlerMayLoadAnotherAnimation) {
  writeFile("data/gfx/b.yaml",
            "image: anim.png\nframe_size: [8, 8]\nanimation: {frames: [2], frame_time: 1}\n");
  BitmapSource* src =
      animated("image: anim.png\nframe_size: [8, 8]\nanimation: {frame_time: 0.05, loop: false}\n");
  // Defining the name again must reach the component set up in animated(), since only this body
  // loads b.yaml.
  functions().define("test.onAnimEnd", [&](CallArgs) {
    ++ends;
    src->load("data/gfx/b.yaml");
    return Value();
  });
  // 4 frames of 3 steps end in the 12th step, so load() runs while the source is still sending its
  // message. The new animation's frame and unfinished state must survive the rest of that update.
  steps(12);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(src->descFilename(), "data/gfx/b.yaml");
  EXPECT_EQ(src->currentFrame(), 2);
  EXPECT_FALSE(src->isFinished());
}

TEST_F(BitmapSourceTest, CentrePointFromTheDescriptionOrScaledByTheWorldUnit) {
  BitmapSource* src = animated("image: anim.png\nframe_size: [8, 8]\ncenter: [2, 6]\n");
  EXPECT_EQ(src->centerPoint(), Vec2(2, 6));
  ASSERT_TRUE(sprite->centerPoint());
  EXPECT_EQ(*sprite->centerPoint(), Vec2(2, 6));
  // The given point is multiplied by the world unit in force at the call: a unit of 2 turns (32,
  // 16) into (64, 32).
  for (double w : {1.0, 2.0}) {
    displayMetrics().setWorldUnit(w);
    src->setCenterPointScaled({32, 16});
    EXPECT_EQ(src->centerPoint(), Vec2(32 * w, 16 * w));
  }
}

TEST_F(BitmapSourceTest, EmptyNameLeavesTheSourceEmptyAndSpriteBlank) {
  // Without a frame size or a frame list, the whole image is one frame.
  BitmapSource* src = animated("image: anim.png\n");
  EXPECT_TRUE(sprite->hasPicture());
  src->load("");
  EXPECT_TRUE(src->isEmpty());
  EXPECT_FALSE(src->isPlaceholder());
  EXPECT_FALSE(sprite->hasPicture());
  steps(3);  // an empty source animates nothing and does not fail
}

TEST_F(BitmapSourceTest, SpriteAddedAfterTheSourceGetsTheCurrentFrame) {
  writeFile("data/gfx/a.yaml", "image: anim.png\nframe_size: [8, 8]\nnames: {pushed: 1}\n");
  Node* n = scene->addChild(Node::create("late"));
  auto* src = n->gameObject()->add<BitmapSource>();
  src->load("data/gfx/a.yaml");
  src->showFrame("pushed");
  // The sprite did not exist when showFrame() ran, so the source has to pass its frame on when the
  // sprite is added: frame 1 starts at x = 8.
  auto* late = n->gameObject()->add<Sprite>();
  EXPECT_EQ(late->region().x, 8);
}

}  // namespace
}  // namespace quop
