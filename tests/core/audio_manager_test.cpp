// Sound effects by tag on the silent output: the mute, reloading a tag, defaults, placed
// effects and tags that hold nothing.
#include "core/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sound_files.h"

namespace quop {
namespace {

using Kind = AudioRecord::Kind;

// Plays effects through the static AudioManager calls and reads back what reached the output from
// the records kept by audio(). A tag must be loaded before it can play; a successful play returns
// an id, which then serves to stop the effect or to query its instance. The records add up within
// a test until clearRecords, so the expected counts include earlier plays.
class AudioManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    click = writeToneWav(documents(), "click.wav", 0.2);
    cancel = writeToneWav(documents(), "cancel.wav", 0.3);
  }
  // Returns a copy of the play records as they are now, so call it again after each further play.
  std::vector<AudioRecord> plays() { return audio().records(Kind::PlayEffect); }
  std::string click, cancel;
};

TEST_F(AudioManagerTest, PlayDefaultsToOnceAtFullVolume) {
  AudioManager::load(click, "UI_click");
  auto id = AudioManager::play("UI_click");
  ASSERT_TRUE(id);
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_EQ(plays()[0].name, "UI_click");
  EXPECT_EQ(plays()[0].file, click);
  EXPECT_FALSE(plays()[0].loop);
  EXPECT_EQ(plays()[0].volume, 1);
  EXPECT_EQ(plays()[0].pan, 0);
  EXPECT_EQ(plays()[0].speed, 1);
  AudioManager::stop(*id);
  EXPECT_FALSE(audio().effectPlaying(*id));
}

TEST_F(AudioManagerTest, MutedEffectsDoNotPlayAndAreNotReplayed) {
  AudioManager::load(click, "UI_click");
  auto playing = AudioManager::play("UI_click", true);
  AudioManager::mute(true);
  EXPECT_TRUE(AudioManager::isMute());
  // A refused play returns an empty result instead of an id, so callers must check before they use
  // it.
  EXPECT_FALSE(AudioManager::play("UI_click"));
  EXPECT_TRUE(audio().effectPlaying(*playing)) << "what already plays goes on";
  AudioManager::mute(false);
  // The single record is the play from before the mute; the refused one left none.
  EXPECT_EQ(plays().size(), 1u) << "unmuting replays nothing";
  EXPECT_TRUE(AudioManager::play("UI_click"));
}

TEST_F(AudioManagerTest, LoadingUnderATagInUseReplacesItsEffect) {
  AudioManager::load(click, "UI_click");
  AudioManager::load(cancel, "UI_click");
  // The second load under the tag must release the first effect, or its sample would stay loaded
  // with no tag leading to it.
  auto unloads = audio().records(Kind::UnloadEffect);
  ASSERT_EQ(unloads.size(), 1u);
  EXPECT_EQ(unloads[0].file, click);
  ASSERT_TRUE(AudioManager::play("UI_click"));
  EXPECT_EQ(plays().back().file, cancel);
}

TEST_F(AudioManagerTest, TagsThatHoldNothingPlayNothing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"never loaded", [] {}},
      {"unloaded",
       [&] {
         AudioManager::load(click, "UI_click");
         AudioManager::unload("UI_click");
       }},
      {"its file is missing",
       [&] {
         AudioManager::load(click, "UI_click");
         // The failing load comes after a good one on purpose: the tag must end up empty, not fall
         // back to click.
         AudioManager::load((documents() / "missing.wav").string(), "UI_click");
       }},
  };
  for (const auto& c : cases) {
    c.prepare();
    // Clears what came before, so the empty list checked below speaks for these two play calls
    // alone.
    audio().clearRecords();
    EXPECT_FALSE(AudioManager::isLoaded("UI_click")) << c.what;
    EXPECT_FALSE(AudioManager::play("UI_click")) << c.what;
    EXPECT_FALSE(AudioManager::play3d("UI_click", nullptr)) << c.what;
    EXPECT_TRUE(plays().empty()) << c.what;
    AudioManager::unload("UI_click");  // an unregistered tag is ignored
  }
}

TEST_F(AudioManagerTest, Play3dPlacesTheEffectAtTheTransform) {
  AudioManager::load(click, "hammer");
  auto node = Node::create("hammer");
  auto id = AudioManager::play3d("hammer", node->transform(), false, 0.5);
  ASSERT_TRUE(id);
  auto info = audio().effectInstance(*id);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->placed);
  EXPECT_EQ(info->volume, 0.5);
  // The tag and the node are still good here, so the mute alone accounts for the refusal.
  AudioManager::mute(true);
  EXPECT_FALSE(AudioManager::play3d("hammer", node->transform()));
}

}  // namespace
}  // namespace quop
