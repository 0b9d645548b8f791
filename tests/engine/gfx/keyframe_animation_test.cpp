// Keyframe animation: interpolation at and between key times, playing once and looping,
// the end message, the anchor, bitmaps named by keys, and the description round trip.
#include "engine/gfx/keyframe_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

// Checks the poses and playback of a KeyframeAnimation on one node. SetUp() gives slot 0 three
// keys, at times 0, 10 and 20, and a handler that counts end messages in `ends`. Key times are
// counted in fixed steps, so steps(5) moves the progress by 5. Playing or setting the progress
// writes the pose to the node, relative to the anchor, and to its sprite if there is one.
class KeyframeTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    director().replaceScene(Node::create("scene"));
    director().applySceneChanges();
    node = director().currentScene()->addChild(Node::create("animated"));
    go = node->gameObject();
    anim = go->add<KeyframeAnimation>();
    // The values are time, bitmap, x, y, rotation, x scale, y scale, alpha. The first call also
    // creates slot 0.
    anim->setKey(0, {0, "", 0, 0, 0, 1, 1, 1});
    anim->setKey(0, {10, "", 100, -50, 1.0, 2, 3, 0.5});
    anim->setKey(0, {20, "", 100, 50, 0, 1, 1, 0});
    // The type number here and in addMessageHandler() below must match for the message to reach
    // "onEnd".
    auto* uc = addUserComponent(*go, GC_USER_TYPE + 8);
    uc->setFunction("onEnd", functions().define("test.keyframeEnd", [this](CallArgs) {
      ++ends;
      return Value();
    }));
    go->addMessageHandler(MSG_ANIMATION_END, GC_USER_TYPE + 8, "onEnd");
  }
  Node* node = nullptr;
  GameObject* go = nullptr;
  KeyframeAnimation* anim = nullptr;
  int ends = 0;
};

TEST_F(KeyframeTest, PoseAtKeyTimesAndBetweenThem) {
  struct Case {
    double time, x, y, rotation, sx, alpha;
  };
  // Values run in a straight line between neighbouring keys: at 15, y is halfway from -50 to 50,
  // so 0. Times before the first key or after the last take that key's pose, as -3 and 99 show.
  for (Case c : {Case{0, 0, 0, 0, 1, 1}, Case{5, 50, -25, 0.5, 1.5, 0.75},
                 Case{10, 100, -50, 1, 2, 0.5}, Case{15, 100, 0, 0.5, 1.5, 0.25},
                 Case{20, 100, 50, 0, 1, 0}, Case{-3, 0, 0, 0, 1, 1}, Case{99, 100, 50, 0, 1, 0}}) {
    KeyframeDesc p = anim->poseAt(0, c.time);
    EXPECT_DOUBLE_EQ(p.x, c.x) << "t=" << c.time;
    EXPECT_DOUBLE_EQ(p.y, c.y) << "t=" << c.time;
    EXPECT_DOUBLE_EQ(p.rotation, c.rotation) << "t=" << c.time;
    EXPECT_DOUBLE_EQ(p.sx, c.sx) << "t=" << c.time;
    EXPECT_DOUBLE_EQ(p.alpha, c.alpha) << "t=" << c.time;
  }
  EXPECT_EQ(anim->keyTimes(0), (std::vector<double>{0, 10, 20}));
  // The length of a slot is the time of its last key.
  EXPECT_EQ(anim->duration(0), 20);
}

TEST_F(KeyframeTest, PlaysOncePosesTheNodeRelativeToTheAnchorAndEndsWithAMessage) {
  auto* sprite = go->add<Sprite>();
  // The anchor is added to position and rotation: at time 5 the pose (50, -25) with rotation 0.5
  // becomes (1050, 475) with 0.75. Alpha has no anchor part.
  anim->setAnchor({1000, 500}, 0.25);
  anim->play(0);
  steps(5);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_EQ(node->position(), Vec2(1050, 475));
  EXPECT_DOUBLE_EQ(node->transform()->rotation(), 0.75);
  EXPECT_DOUBLE_EQ(sprite->alpha(), 0.75);
  // With the 5 above this makes 20 steps, the slot's whole length, so the end message falls in the
  // last of them. The 10 steps further down must not send it again.
  steps(15);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(node->position(), Vec2(1100, 550)) << "stops on its last key";
  steps(10);
  EXPECT_EQ(ends, 1);
}

TEST_F(KeyframeTest, LoopingSlotWrapsWithoutAnEndMessage) {
  anim->setLoop(0, true);
  anim->play(0);
  steps(25);
  EXPECT_TRUE(anim->isPlaying());
  // 25 steps less one round of 20 leave 5. The anchor was not set, so the node's position is the
  // bare pose.
  EXPECT_DOUBLE_EQ(anim->progress(), 5);
  EXPECT_EQ(node->position(), Vec2(50, -25));
  EXPECT_EQ(ends, 0);
}

TEST_F(KeyframeTest, SetProgressPosesAtOnceWithoutPlaying) {
  // The node is posed inside this call, with no step taken.
  anim->setProgress(10);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(node->position(), Vec2(100, -50));
  EXPECT_EQ(node->transform()->scale(), Vec2(2, 3));
}

TEST_F(KeyframeTest, KeysMoveAndTheCurrentPoseBecomesAKey) {
  anim->setProgress(10);
  // currentPose() takes what the node shows at progress 10 and stamps it with time 12. Removing
  // the old key and setting this one is how a key is moved in time.
  KeyframeDesc pose = anim->currentPose(12);
  anim->removeKey(0, 10);
  anim->setKey(0, pose);
  EXPECT_EQ(anim->keyTimes(0), (std::vector<double>{0, 12, 20}));
  EXPECT_DOUBLE_EQ(anim->poseAt(0, 12).x, 100);
  EXPECT_DOUBLE_EQ(anim->poseAt(0, 12).y, -50);

  node->setPosition({7, 8});
  // The anchor takes over the node's position. Poses are measured from the anchor, so x then reads
  // 0 although the node stands at 7.
  anim->syncAnchor();
  EXPECT_EQ(anim->anchorPosition(), Vec2(7, 8));
  EXPECT_DOUBLE_EQ(anim->currentPose(0).x, 0);
}

TEST_F(KeyframeTest, KeysNameFramesOfTheBitmapSourceOrImageFiles) {
  writePng("data/gfx/frames.png", 16, 8, kBlack, [](int x, int) { return x < 8 ? kRed : kGreen; });
  writePng("data/gfx/solo.png", 4, 4, kBlue);
  writeFile("data/gfx/k.yaml",
            "image: frames.png\nframe_size: [8, 8]\nnames: {a: 0, b: 1}\nkind: keyframe\n");
  auto* sprite = go->add<Sprite>();
  auto* src = go->add<BitmapSource>();
  src->load("data/gfx/k.yaml");
  EXPECT_EQ(src->kind(), BitmapSourceKind::Keyframe);
  // A key's bitmap may be the name of a frame of the source, as here, or an image file, as in the
  // next key. Setting a key in slot 1 also creates that slot.
  anim->setKey(1, {0, "b"});
  anim->setKey(1, {4, "data/gfx/solo.png"});
  anim->setCurrentSlot(1);
  // Bitmaps are not blended: the key at 0 stays in force until the key at 4 is reached, so
  // progress 1 still shows "b".
  anim->setProgress(1);
  EXPECT_EQ(sprite->bitmapName(), "b");
  EXPECT_EQ(sprite->region().x, 8);
  anim->setProgress(4);
  EXPECT_EQ(sprite->bitmapFilename(), "data/gfx/solo.png");
  EXPECT_EQ(sprite->contentSize(), Vec2(4, 4));
}

TEST_F(KeyframeTest, SavedSlotLoadsBackAsTheSameAnimation) {
  anim->setLoop(0, true);
  anim->setAnchor({3, 4}, 0.5);
  ASSERT_TRUE(anim->save("sample_animation.yaml", 0));
  // save() writes to the documents folder, while load() reads from the data tree, so the text is
  // carried over by hand.
  std::ifstream in(documents() / "sample_animation.yaml");
  std::stringstream text;
  text << in.rdbuf();
  writeFile("data/anim/sample.yaml", text.str());

  Node* other = director().currentScene()->addChild(Node::create("other"));
  auto* copy = other->gameObject()->add<KeyframeAnimation>();
  ASSERT_TRUE(copy->load("data/anim/sample.yaml"));
  // Comparing whole descriptions covers the anchor, the loop flag and the keys at once.
  EXPECT_EQ(copy->toDesc(), anim->toDesc());
  EXPECT_TRUE(copy->loop(0));
}

TEST_F(KeyframeTest, BadSlotsAndTimesAreRefused) {
  LogCapture log;
  // Slot numbers have an upper limit as well as a lower one: 500 is refused instead of creating
  // hundreds of empty slots. The counts below show that none of these calls changed anything.
  anim->setKey(-1, KeyframeDesc{});
  anim->setKey(500, KeyframeDesc{});
  KeyframeDesc beforeTheStart;
  beforeTheStart.time = -2;
  anim->setKey(0, beforeTheStart);
  anim->play(7);
  EXPECT_EQ(anim->slotCount(), 1u);
  EXPECT_EQ(anim->keyTimes(0).size(), 3u);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->load("data/anim/missing.yaml"));
  EXPECT_TRUE(log.contains("missing.yaml"));
  // A key naming a bitmap in bytes that are not UTF-8 could not be read back as written.
  anim->setKey(0, {30, "bad\xFF.png"});
  // setKey() takes the name and the refusal comes at save time. It must come without leaving a
  // file behind.
  EXPECT_FALSE(anim->save("refused.yaml"));
  EXPECT_TRUE(log.contains("not valid UTF-8"));
  EXPECT_FALSE(std::filesystem::exists(documents() / "refused.yaml"));
}

}  // namespace
}  // namespace quop
