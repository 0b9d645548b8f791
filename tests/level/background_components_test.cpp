// The background animation components: each one's motion over time from its start, the
// random waits, restarts, and stillness before any start.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "core/user_data_desc.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/transform.h"
#include "level/background_components.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

constexpr double kPi = std::numbers::pi;

class BackgroundComponentsTest : public LevelTest {
 protected:
  UserComponent* make(int type, void (*init)(UserComponent&)) {
    node = Node::create("prop");
    UserComponent* c = addUserComponent(*node->gameObject(), type);
    init(*c);
    return c;
  }
  // One update as the engine runs it: the update slot, then the named "onUpdate".
  static void update(UserComponent& c, int n = 1) {
    for (int i = 0; i < n; ++i) c.runUpdate();
  }
  double rotation() const { return node->transform()->rotation(); }
  static void setParam(UserComponent& c, const char* key, double v) {
    c.extraData()->get(key).asInstanceOf<UserDataDesc>()->set(v);
  }
  std::unique_ptr<Node> node;
};

TEST_F(BackgroundComponentsTest, NothingMovesBeforeItIsStarted) {
  UserComponent* rot = make(GAMEPLAY_BG_ROTATION_TYPE, initBackgroundRotationComponent);
  update(*rot, 120);
  EXPECT_EQ(rotation(), 0);
  UserComponent* swing = make(GAMEPLAY_BG_SWING_TYPE, initBackgroundSwingComponent);
  update(*swing, 600);
  EXPECT_EQ(rotation(), 0);
  UserComponent* fader = make(GAMEPLAY_BG_LOOPFADER_TYPE, initBackgroundLoopFaderComponent);
  auto* sprite = node->gameObject()->add<Sprite>();
  update(*fader, 100);
  EXPECT_EQ(sprite->alpha(), 1);
}

TEST_F(BackgroundComponentsTest, RotationSpinsAtItsSpeedAndARestartKeepsTheAngle) {
  UserComponent* c = make(GAMEPLAY_BG_ROTATION_TYPE, initBackgroundRotationComponent);
  c->call("onPreStart");
  update(*c, 60);
  EXPECT_NEAR(rotation(), kPi / 2, 1e-9);  // 90 degrees a second
  c->call("onStart");
  update(*c, 60);
  EXPECT_NEAR(rotation(), kPi, 1e-9);
}

TEST_F(BackgroundComponentsTest, ASwingWaitsWholeSecondsThenGoesOutAndBackToItsRest) {
  UserComponent* c = make(GAMEPLAY_BG_SWING_TYPE, initBackgroundSwingComponent);
  c->extraData()->set("waitTimeMin", 1.5);
  c->extraData()->set("waitTimeMax", 1.9);  // both cut to 1: exactly one second
  node->transform()->setRotation(0.25);
  c->call("onStart");
  update(*c, 60);
  EXPECT_EQ(rotation(), 0.25);  // 1 s is not yet more than the wait
  double peak = 0;
  int swingUpdates = 0;
  for (int i = 0; i < 60; ++i) {
    update(*c);
    peak = std::max(peak, rotation() - 0.25);
    if (rotation() != 0.25) swingUpdates = i + 1;
  }
  EXPECT_NEAR(peak, kPi / 2, 0.05);  // out to 90 degrees
  EXPECT_NEAR(swingUpdates, 48, 1);  // 0.4 s out and 0.4 s back at the default 0.2
  EXPECT_EQ(rotation(), 0.25);       // exactly at rest again
  // A restart in mid-swing takes the swung angle as the new rest.
  update(*c, 70);
  double swung = rotation();
  ASSERT_NE(swung, 0.25);
  c->call("onStart");
  update(*c, 60);
  EXPECT_EQ(rotation(), swung);
}

TEST_F(BackgroundComponentsTest, AKeyframePropPlaysForwardRestsAndPlaysBackward) {
  writePng("data/gfx/strip.png", 32, 8, kRed);
  writeFile("data/gfx/strip.yaml",
            "image: strip.png\nframe_size: [8, 8]\nanimation: {frame_time: 0.1}\n");
  UserComponent* c = make(GAMEPLAY_BG_KEYFRAME_TYPE, initBackgroundKeyframeComponent);
  node->gameObject()->add<Sprite>();
  auto* source = node->gameObject()->add<BitmapSource>();
  ASSERT_TRUE(source->load("data/gfx/strip.yaml"));
  c->extraData()->set("waitTimeMin", 1);
  c->extraData()->set("waitTimeMax", 1);
  setParam(*c, "animDurationMin", 1);
  setParam(*c, "animDurationMax", 1);
  c->call("onStart");
  EXPECT_TRUE(source->isPaused());
  std::vector<int> frames;
  for (int i = 0; i < 60 * 6; ++i) {
    update(*c);
    if (frames.empty() || frames.back() != source->currentFrame())
      frames.push_back(source->currentFrame());
  }
  // Forward through the four frames, a rest, then backward, and forward again.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3})) << frames.size();
  // A restart in mid-pass goes forward again from the first frame.
  update(*c, 70);
  c->call("onStart");
  update(*c, 61);
  update(*c, 1);
  EXPECT_LE(source->currentFrame(), 1);
}

TEST_F(BackgroundComponentsTest, TheNodeAnimationPlayerPlaysOnceOrAgainAfterEveryWait) {
  UserComponent* c =
      make(GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, initBackgroundAnimationPlayerComponent);
  auto* anim = node->gameObject()->add<KeyframeAnimation>();
  KeyframeDesc first, last;
  last.time = 600;  // ten seconds: longer than the wait
  anim->setKey(0, first);
  anim->setKey(0, last);
  c->extraData()->set("oneShot", true);
  c->call("onPreStart");
  update(*c);
  EXPECT_TRUE(anim->isPlaying());
  anim->stop();
  update(*c, 100);
  EXPECT_FALSE(anim->isPlaying());  // once
  c->call("onStart");
  update(*c);
  EXPECT_TRUE(anim->isPlaying());  // and once more after the start of play
  anim->stop();

  c->extraData()->set("oneShot", false);
  setParam(*c, "minWait", 3);
  setParam(*c, "maxWait", 3.9);
  c->call("onStart");
  update(*c, 180);
  EXPECT_FALSE(anim->isPlaying());
  update(*c);
  ASSERT_TRUE(anim->isPlaying());
  for (int i = 0; i < 150; ++i) anim->fixedUpdate();
  double before = anim->progress();
  update(*c, 181);  // started again before it has finished
  EXPECT_LT(anim->progress(), before);
}

TEST_F(BackgroundComponentsTest, TheLoopFaderPulsesBetweenItsAlphas) {
  UserComponent* c = make(GAMEPLAY_BG_LOOPFADER_TYPE, initBackgroundLoopFaderComponent);
  auto* sprite = node->gameObject()->add<Sprite>();
  c->call("onStart");
  double lo = 1, hi = 0;
  for (int i = 0; i < 60 * 10; ++i) {  // two pulses of 0.5 x pi^2 s
    update(*c);
    lo = std::min(lo, sprite->alpha());
    hi = std::max(hi, sprite->alpha());
  }
  EXPECT_NEAR(lo, 128 / 255.0, 0.01);
  EXPECT_NEAR(hi, 1, 0.01);
  EXPECT_GE(lo, 128 / 255.0 - 1e-9);
}

TEST_F(BackgroundComponentsTest, TheParticleChangerChangesAtItsFrequencyFromTheStartOfPlay) {
  UserComponent* c = make(GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, initParticleChangerComponent);
  auto* emitter = node->gameObject()->add<ParticleEmitter>();
  setParam(*c, "freq", 2);
  c->call("onPreStart");  // not bound: still during the camera tour
  update(*c, 60);
  EXPECT_EQ(emitter->textureFilename(), "");
  c->call("onStart");
  update(*c, 30);
  EXPECT_EQ(emitter->textureFilename(), "");  // 0.5 s is not more than the period
  update(*c);
  std::string name = emitter->textureFilename();
  EXPECT_EQ(name.rfind("UI/title/note_", 0), 0u) << name;
  int n = std::stoi(name.substr(14));
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 16);

  setParam(*c, "freq", 0);  // an endless period: the picture never changes
  c->call("onStart");
  update(*c, 6000);
  EXPECT_EQ(emitter->textureFilename(), name);
}

TEST_F(BackgroundComponentsTest, RandomWaitsAreWholeSecondsWithinTheCutBounds) {
  std::set<int64_t> seen;
  for (int i = 0; i < 400; ++i) seen.insert(backgroundRandomWait(3.0, 6.0));
  EXPECT_EQ(seen, (std::set<int64_t>{3, 4, 5, 6}));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(backgroundRandomWait(1.5, 1.9), 1);
  for (int i = 0; i < 50; ++i) {
    int64_t w = backgroundRandomWait(5, 2);  // the wrong way round
    EXPECT_GE(w, 2);
    EXPECT_LE(w, 5);
  }
}

}  // namespace
}  // namespace quop::testing
