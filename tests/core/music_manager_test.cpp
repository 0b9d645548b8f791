// Stage music on the silent output: the stage table and its files, loading, fades, the
// current stage, ducking, the mute, the sound settings, and the shop's timed preview.
#include "core/music_manager.h"

#include <gtest/gtest.h>

#include "core/audio_manager.h"
#include "core/sound_settings.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/services/device.h"
#include "tests/engine/gfx/data_fixture.h"
#include "tests/support/sound_files.h"

namespace quop {
namespace {

using Kind = AudioRecord::Kind;

// Runs MusicManager against tone files written into the test's data tree and judges it by the
// audio engine's records, stream levels and log lines. A stage key must be loaded before it can be
// faded; a fade-in with default arguments makes its key the current stage, and ducking, restoring
// and muting act on that one. Time moves in steps of 1/60 s, so 61 steps take a 1 s fade past its
// end. MusicPreviewTest builds on this with the menu track playing and a second track as the
// preview.
class MusicManagerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    std::filesystem::create_directories(root() / "data/music");
    // Just these three are written. The loading test counts on music_stage02.ogg being absent.
    for (const char* name : {"BRK_MENU_guitar.ogg", "music_cutscene.ogg", "music_stage01.ogg"})
      writeToneWav(root() / "data/music", name, 4.0);
  }
  // Longer than the other files because the preview plays a segment from 10 to 40 s.
  void writeTheme() { writeToneWav(root() / "data/music", "BriskletMaster.ogg", 45.0); }
  // The menu track loaded, faded in and at full level.
  StreamId playMenu() {
    // Loading comes first: a fade-in on a key that holds no stream does nothing.
    MusicManager::loadStage(MusicManager::MENU_MUSIC);
    MusicManager::fadeInStage(MusicManager::MENU_MUSIC);
    steps(61);
    return MusicManager::stageStream(MusicManager::MENU_MUSIC);
  }
  std::vector<AudioRecord> records(Kind k, StreamId s) {
    std::vector<AudioRecord> out;
    // Several streams can leave records of one kind, so those of other streams are filtered out.
    for (const auto& r : audio().records(k))
      if (r.id == s) out.push_back(r);
    return out;
  }
};

TEST_F(MusicManagerTest, TheStageTableNamesOneFilePerKey) {
  struct Case {
    int key;
    const char* file;
  };
  // Key 5 shares the file of key 1. The extension follows the device: .mp3 with touch set to 1,
  // .ogg with 0.
  const std::vector<Case> cases = {
      {1, "music_stage01"},    {2, "music_stage02"},    {3, "music_stage03"},
      {4, "music_stage04"},    {5, "music_stage01"},    {100, "music_cutscene"},
      {901, "music_stage901"}, {999, "BriskletMaster"}, {1000, "BRK_MENU_guitar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MusicManager::stageFile(c.key), std::string(c.file) + ".ogg") << c.key;
    device().set("touch", "1");
    EXPECT_EQ(MusicManager::stageFile(c.key), std::string(c.file) + ".mp3") << c.key;
    device().set("touch", "0");
  }
  for (int key : {0, 6, 99, 902, 1001}) EXPECT_FALSE(MusicManager::stageFile(key)) << key;
}

TEST_F(MusicManagerTest, LoadingAStageHoldsItsTrackFromTheMusicFolder) {
  MusicManager::loadStage(1);
  StreamId first = MusicManager::stageStream(1);
  ASSERT_NE(first, 0);
  EXPECT_EQ(audio().streamFile(first), "data/music/music_stage01.ogg");
  MusicManager::loadStage(1);
  StreamId second = MusicManager::stageStream(1);
  // Loading a held key again opens a new stream rather than reusing the first.
  EXPECT_NE(second, first);
  EXPECT_FALSE(audio().streamLoaded(first)) << "the key's old stream is unloaded first";

  LogCapture log;
  MusicManager::loadStage(7);
  EXPECT_TRUE(log.contains("MusicManager: no music for stage 7"));
  MusicManager::loadStage(2);  // its file is not in the data tree
  EXPECT_EQ(MusicManager::stageStream(2), 0);
  MusicManager::unloadStage(1);
  EXPECT_EQ(MusicManager::stageStream(1), 0);
  EXPECT_FALSE(audio().streamLoaded(second));
}

TEST_F(MusicManagerTest, FadeInsAndTheCurrentStage) {
  writeTheme();
  for (int key : {100, 999, 1000}) MusicManager::loadStage(key);
  struct Case {
    const char* what;
    std::function<void()> call;
    int key;
    double seconds;
    bool loop;
    std::optional<int> current;
  };
  // The rows run in order and the current stage carries over: the first sets 100, the next two
  // leave it because they pass a fourth argument, true or false, and the last sets 1000 by leaving
  // that argument out.
  const std::vector<Case> cases = {
      {"the cutscene track once, made current", [] { MusicManager::fadeInStage(100, 1.0, false); },
       100, 1.0, false, 100},
      {"a track faded in with update given leaves the current stage",
       [] { MusicManager::fadeInStage(999, 1.5, false, false); }, 999, 1.5, false, 100},
      {"update given as true leaves it too", [] { MusicManager::fadeInStage(999, 2, true, true); },
       999, 2, true, 100},
      {"the defaults: over 1 s, looping, made current", [] { MusicManager::fadeInStage(1000); },
       1000, 1.0, true, 1000},
  };
  for (const auto& c : cases) {
    audio().clearRecords();
    c.call();
    auto fades = audio().records(Kind::FadeIn);
    ASSERT_EQ(fades.size(), 1u) << c.what;
    EXPECT_EQ(fades[0].id, MusicManager::stageStream(c.key)) << c.what;
    EXPECT_EQ(fades[0].volume, 1.0) << c.what;
    EXPECT_EQ(fades[0].seconds, c.seconds) << c.what;
    EXPECT_EQ(fades[0].loop, c.loop) << c.what;
    EXPECT_EQ(MusicManager::currentStage(), c.current) << c.what;
  }
}

TEST_F(MusicManagerTest, AFadeOutWithUnloadForgetsTheKeyAtOnce) {
  StreamId old = playMenu();
  MusicManager::fadeOutStage(MusicManager::MENU_MUSIC, 1.0, true);
  // The key is free at once while the old stream plays out its fade, so the same key can be loaded
  // again in the meantime.
  EXPECT_EQ(MusicManager::stageStream(MusicManager::MENU_MUSIC), 0);
  EXPECT_TRUE(audio().streamLoaded(old)) << "the stream goes when its fade ends";
  MusicManager::loadStage(MusicManager::MENU_MUSIC);
  StreamId fresh = MusicManager::stageStream(MusicManager::MENU_MUSIC);
  EXPECT_NE(fresh, old);
  steps(61);
  // The end of the old fade unloads the old stream and must not touch the new one under the same
  // key.
  EXPECT_FALSE(audio().streamLoaded(old));
  EXPECT_TRUE(audio().streamLoaded(fresh));
  EXPECT_EQ(MusicManager::currentStage(), MusicManager::MENU_MUSIC) << "kept after the unload";

  // Without unload the track stays, silent.
  MusicManager::fadeInStage(MusicManager::MENU_MUSIC);
  MusicManager::fadeOutStage(MusicManager::MENU_MUSIC);
  // Filtered by the new stream, because the first fade-out concerned the old one.
  auto fade = records(Kind::FadeOut, fresh);
  ASSERT_EQ(fade.size(), 1u);
  EXPECT_EQ(fade[0].seconds, 1.0);
  steps(61);
  EXPECT_TRUE(audio().streamLoaded(fresh));
  EXPECT_EQ(audio().streamLevel(fresh), 0);
}

TEST_F(MusicManagerTest, DuckAndRestoreTheCurrentStage) {
  StreamId menu = playMenu();
  MusicManager::duck();
  auto ramps = records(Kind::Ramp, menu);
  ASSERT_EQ(ramps.size(), 1u);
  EXPECT_EQ(ramps[0].volume, 0.15);
  EXPECT_EQ(ramps[0].seconds, 1.0);
  steps(61);
  EXPECT_NEAR(audio().streamLevel(menu), 0.15, 1e-9);
  EXPECT_TRUE(audio().streamPlaying(menu));

  LogCapture log;
  MusicManager::restore();
  EXPECT_TRUE(log.contains("MusicManager.restore : 1000"));
  ramps = records(Kind::Ramp, menu);
  ASSERT_EQ(ramps.size(), 2u);
  EXPECT_EQ(ramps[1].volume, 1.0);
  EXPECT_EQ(ramps[1].seconds, 1.0);
  steps(61);
  EXPECT_EQ(audio().streamLevel(menu), 1.0);
}

TEST_F(MusicManagerTest, MuteFadesTheCurrentStageOutAndBackInLooping) {
  StreamId menu = playMenu();
  MusicManager::mute(true);
  // The flag changes at once; the level needs the 1 s fade.
  EXPECT_TRUE(audio().musicMuted());
  auto outs = records(Kind::FadeOut, menu);
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_EQ(outs[0].seconds, 1.0);
  steps(61);
  EXPECT_TRUE(audio().streamLoaded(menu)) << "muting does not unload";
  EXPECT_EQ(audio().streamLevel(menu), 0);

  audio().clearRecords();
  MusicManager::mute(false);
  EXPECT_FALSE(audio().musicMuted());
  // The same stream is faded in again, which works since muting kept it loaded.
  auto ins = records(Kind::FadeIn, menu);
  ASSERT_EQ(ins.size(), 1u);
  EXPECT_EQ(ins[0].volume, 1.0);
  EXPECT_EQ(ins[0].seconds, 1.0);
  EXPECT_TRUE(ins[0].loop);
  steps(61);
  EXPECT_EQ(audio().streamLevel(menu), 1.0);
}

TEST_F(MusicManagerTest, KeysThatHoldNothingDoNothing) {
  LogCapture log;
  // No key has been loaded, so there is neither a stream nor a current stage for these calls to
  // act on.
  MusicManager::fadeInStage(1);
  MusicManager::fadeOutStage(1, 1.0, true);
  MusicManager::playMusicAtTime(1, 3, false, 1);
  MusicManager::stopMusic(1);
  MusicManager::unloadStage(1);
  MusicManager::duck();
  MusicManager::restore();
  MusicManager::mute(true);
  MusicManager::mute(false);
  EXPECT_TRUE(audio().records().empty());
  EXPECT_FALSE(MusicManager::currentStage());
  EXPECT_TRUE(log.contains("MusicManager.restore : nil"));
}

TEST_F(MusicManagerTest, TheSoundSettingsMuteEffectsAndMusic) {
  struct Case {
    bool sfx, bgm;
  };
  applySoundSettings();
  EXPECT_FALSE(AudioManager::isMute()) << "both on until the save record says otherwise";
  EXPECT_FALSE(audio().musicMuted());
  for (const auto& c :
       std::vector<Case>{{false, true}, {true, false}, {false, false}, {true, true}}) {
    // The settings say enabled and the players say muted, so the checks negate them. The last row
    // has both on and leaves nothing muted.
    setSoundSettingsSource([c] { return SoundSettings{c.sfx, c.bgm}; });
    applySoundSettings();
    EXPECT_EQ(AudioManager::isMute(), !c.sfx);
    EXPECT_EQ(audio().musicMuted(), !c.bgm);
  }
  setSoundSettingsSource(nullptr);
  EXPECT_TRUE(soundSettings().isSFXEnabled && soundSettings().isBGMEnabled);
}

// --- The shop's preview.

class MusicPreviewTest : public MusicManagerTest {
 protected:
  void SetUp() override {
    MusicManagerTest::SetUp();
    // Order matters: the theme file must exist before installTryMusic loads it, and the menu track
    // must be current for the preview to duck it.
    writeTheme();
    menu = playMenu();
    LogCapture log;
    MusicManager::installTryMusic(MusicManager::THEME_MUSIC);
    EXPECT_TRUE(log.contains("installTryMusic"));
    theme = MusicManager::stageStream(MusicManager::THEME_MUSIC);
    MusicManager::setTryMusicEndCallback([this] { ++ends; });
    audio().clearRecords();
  }
  // Steps until the stream has a record of the kind; the number of steps, or -1.
  int stepsUntil(Kind k, StreamId s, int limit) {
    // Looks after each step, so 1 means the very next one. An earlier record of that kind would
    // also end the count at 1, so none may exist beforehand.
    for (int n = 1; n <= limit; ++n) {
      steps(1);
      if (!records(k, s).empty()) return n;
    }
    return -1;
  }
  StreamId menu = 0, theme = 0;
  int ends = 0;
};

TEST_F(MusicPreviewTest, ASegmentFadesAt28Point5AndStopsAfter30Point1Seconds) {
  ASSERT_NE(theme, 0);
  ASSERT_TRUE(MusicManager::previewNode());
  EXPECT_EQ(MusicManager::previewNode()->parent(), &director().hud());

  LogCapture log;
  // The segment is 30 s long. Its fade-out starts at 28.5 s and takes 1.5 s, ending with the
  // segment; the stop follows 0.1 s later.
  MusicManager::tryMusic(MusicManager::THEME_MUSIC, 10, 40);
  EXPECT_TRUE(log.contains("MusicManager.playMusicAtTime"));
  auto duck = records(Kind::Ramp, menu);
  ASSERT_EQ(duck.size(), 1u);
  EXPECT_EQ(duck[0].volume, 0.15);
  auto play = records(Kind::PlayStream, theme);
  ASSERT_EQ(play.size(), 1u);
  // For a started stream, seconds is the position it starts from. It begins silent and the fade-in
  // raises it.
  EXPECT_EQ(play[0].seconds, 10);
  EXPECT_EQ(play[0].volume, 0);
  EXPECT_FALSE(play[0].loop);
  auto in = records(Kind::FadeIn, theme);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].seconds, 1.5);
  EXPECT_FALSE(in[0].loop);
  // The preview's fade-in doesn't take over as current stage, so the restore finds the menu track.
  EXPECT_EQ(MusicManager::currentStage(), MusicManager::MENU_MUSIC);

  EXPECT_EQ(stepsUntil(Kind::FadeOut, theme, 2000), 1710) << "28.5 s";
  EXPECT_EQ(records(Kind::FadeOut, theme)[0].seconds, 1.5);
  EXPECT_TRUE(audio().streamLoaded(theme));
  EXPECT_EQ(ends, 0);
  // This count starts after the first 1710 steps (28.5 * 60). The stop comes at step 1807, one
  // past 30.1 * 60 = 1806.
  EXPECT_EQ(stepsUntil(Kind::StopStream, theme, 200), 1807 - 1710) << "just past 30.1 s";
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(MusicManager::previewRunning());
  auto restore = records(Kind::Ramp, menu);
  ASSERT_EQ(restore.size(), 2u);
  EXPECT_EQ(restore[1].volume, 1.0);
  // The restore belongs to the step that has just run, the same one that stopped the preview.
  EXPECT_EQ(restore[1].step, director().stepCount() - 1);
  steps(200);
  EXPECT_EQ(ends, 1) << "the end callback runs once";
  EXPECT_EQ(records(Kind::StopStream, theme).size(), 1u);
}

TEST_F(MusicPreviewTest, StopJumpsToTheFadeOut) {
  MusicManager::stopTryMusic();  // nothing runs yet
  steps(10);
  EXPECT_TRUE(audio().records().empty());

  MusicManager::tryMusic(MusicManager::THEME_MUSIC, 10, 40);
  // 120 steps are 2 s, past the 1.5 s fade-in and far from the normal fade-out at 28.5 s.
  steps(120);
  EXPECT_TRUE(records(Kind::FadeOut, theme).empty());
  MusicManager::stopTryMusic();
  EXPECT_EQ(stepsUntil(Kind::FadeOut, theme, 5), 1) << "on the next update";
  // 30.1 - 28.5 = 1.6 s remain after the jump, which is 96 steps.
  EXPECT_EQ(stepsUntil(Kind::StopStream, theme, 200), 96) << "1.6 s after the jump";
  EXPECT_EQ(ends, 1);
}

TEST_F(MusicPreviewTest, UninstallingRemovesTheNodeAndGivesTheMusicBack) {
  MusicManager::tryMusic(MusicManager::THEME_MUSIC, 10, 40);
  steps(30);
  LogCapture log;
  MusicManager::unInstallTryMusic(MusicManager::THEME_MUSIC);
  EXPECT_TRUE(log.contains("unInstallTryMusic"));
  EXPECT_FALSE(MusicManager::previewNode());
  EXPECT_EQ(MusicManager::stageStream(MusicManager::THEME_MUSIC), 0);
  EXPECT_FALSE(audio().streamLoaded(theme));
  auto ramps = records(Kind::Ramp, menu);
  ASSERT_EQ(ramps.size(), 2u);
  EXPECT_EQ(ramps[1].volume, 1.0) << "the shop closed during a preview: the music comes back";
  steps(1);
  // previewNode() is empty at once; the HUD's children are counted after one more step.
  EXPECT_EQ(director().hud().childCount(), 0u);
  // Longer than a whole preview of 1807 steps, so an end callback still pending would have run.
  steps(2000);
  EXPECT_EQ(ends, 0);

  LogCapture later;
  MusicManager::tryMusic(MusicManager::THEME_MUSIC, 0, 10);
  EXPECT_TRUE(later.contains("before it was installed"));
}

}  // namespace
}  // namespace quop
