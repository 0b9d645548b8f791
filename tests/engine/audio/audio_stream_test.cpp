// Music streams on the silent output: fades and ramps over fixed steps, unloading at the end
// of a fade-out, ducking, the music mute, playing from a time and the end callback.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sound_files.h"

namespace quop {
namespace {

using Kind = AudioRecord::Kind;

// The tests step the engine by hand, then read a stream's level, position and state back or look
// up what the audio recorded, so results depend on step counts and not on the clock. The numbers
// rest on 60 steps a second: a 1 s fade takes 60 steps. SetUp writes two tone files, one of 4 s
// that outlasts the fades tried on it and one of 0.5 s that ends after 30 steps.
class AudioStreamTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    track = writeToneWav(documents(), "track.wav", 4.0);
    shortTrack = writeToneWav(documents(), "short.wav", 0.5);
  }
  // Levels after each of `n` steps.
  std::vector<double> levels(StreamId s, int n) {
    // Entry i is read after i + 1 steps, so l[29] is the level after 30 steps, half way through a
    // 1 s fade. The steps really run, so a call also moves the test's time on.
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
      steps(1);
      out.push_back(audio().streamLevel(s));
    }
    return out;
  }
  std::string track, shortTrack;
};

TEST_F(AudioStreamTest, ALoadedStreamWaitsAtItsStart) {
  StreamId s = audio().loadStream(track);
  ASSERT_NE(s, 0);
  EXPECT_NEAR(audio().streamLength(s), 4.0, 1e-3);
  steps(10);
  EXPECT_FALSE(audio().streamPlaying(s));
  EXPECT_EQ(audio().streamPosition(s), 0.0);
  ASSERT_EQ(audio().records(Kind::LoadStream).size(), 1u);
  EXPECT_EQ(audio().records(Kind::LoadStream)[0].file, track);
}

TEST_F(AudioStreamTest, FadeInRisesLinearlyOverItsTimeAndKeepsPlaying) {
  StreamId s = audio().loadStream(track);
  audio().fadeInStream(s, 1.0, 1.0, true);
  EXPECT_TRUE(audio().streamPlaying(s));
  EXPECT_TRUE(audio().streamLooping(s));
  EXPECT_EQ(audio().streamLevel(s), 0.0);
  auto l = levels(s, 61);
  EXPECT_NEAR(l[14], 0.25, 1e-9);
  EXPECT_NEAR(l[29], 0.5, 1e-9);
  EXPECT_NEAR(l[58], 59.0 / 60.0, 1e-9);
  // Adding up 60 steps of 1/60 s may miss 1 s by a rounding error, hence the tolerance; one step
  // later the level has to be exactly 1.0 and the fade over.
  EXPECT_NEAR(l[59], 1.0, 1e-12);
  EXPECT_EQ(l[60], 1.0);
  EXPECT_FALSE(audio().streamFading(s));
  EXPECT_NEAR(audio().streamPosition(s), 61 * FIXED_UPDATE_INTERVAL, 1e-9);
  auto fades = audio().records(Kind::FadeIn);
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 1.0);
  EXPECT_EQ(fades[0].seconds, 1.0);
  EXPECT_TRUE(fades[0].loop);
}

TEST_F(AudioStreamTest, FadeOutWithUnloadFreesTheStreamAtTheEndOfTheFade) {
  StreamId s = audio().loadStream(track);
  audio().playStream(s, 0, true, 1.0);
  // Taken before the fade so that the unload can be placed exactly: 59 steps are complete while
  // the 60th does the unload, so the record carries start + 59.
  uint64_t start = director().stepCount();
  audio().fadeOutStream(s, 1.0, true);
  EXPECT_FALSE(audio().streamLooping(s)) << "a fade-out plays on once";
  auto l = levels(s, 59);
  EXPECT_NEAR(l[29], 0.5, 1e-9);
  EXPECT_NEAR(l[58], 1.0 / 60.0, 1e-9);
  EXPECT_TRUE(audio().streamLoaded(s));
  steps(1);
  EXPECT_FALSE(audio().streamLoaded(s));
  auto unloads = audio().records(Kind::UnloadStream);
  ASSERT_EQ(unloads.size(), 1u);
  EXPECT_EQ(unloads[0].id, s);
  EXPECT_EQ(unloads[0].step, start + 59) << "recorded during the 60th step";
}

// Loading a file that is already loaded gives a second stream with its own id, level and fade.
// After 30 steps the two cross at 0.5, and at step 60 the unload that ends the old fade must not
// take the new stream with it.
TEST_F(AudioStreamTest, ATrackLoadedAgainDuringAFadeOutIsAFreshStream) {
  StreamId old = audio().loadStream(track);
  audio().fadeInStream(old, 1.0, 0, true);
  audio().fadeOutStream(old, 1.0, true);
  StreamId fresh = audio().loadStream(track);
  ASSERT_NE(fresh, old);
  audio().fadeInStream(fresh, 1.0, 1.0, true);
  steps(30);
  EXPECT_NEAR(audio().streamLevel(old), 0.5, 1e-9);
  EXPECT_NEAR(audio().streamLevel(fresh), 0.5, 1e-9);
  steps(30);
  EXPECT_FALSE(audio().streamLoaded(old));
  EXPECT_TRUE(audio().streamPlaying(fresh));
  EXPECT_EQ(audio().streamLevel(fresh), 1.0);
}

TEST_F(AudioStreamTest, FadeOutWithoutUnloadPausesAndAFadeInResumesWhereItStopped) {
  StreamId s = audio().loadStream(track);
  audio().playStream(s, 1.0, true, 1.0);
  audio().fadeOutStream(s, 0.5, false);
  // The 0.5 s fade is over after 30 steps, and the position must stand still for the other 10.
  // Started at 1.0 s, the stream pauses at about 1.5 s; the tolerance of 0.02 leaves room for one
  // step.
  steps(40);
  EXPECT_TRUE(audio().streamLoaded(s));
  EXPECT_FALSE(audio().streamPlaying(s));
  EXPECT_EQ(audio().streamLevel(s), 0.0);
  double pausedAt = audio().streamPosition(s);
  EXPECT_NEAR(pausedAt, 1.5, 0.02);
  steps(10);
  EXPECT_EQ(audio().streamPosition(s), pausedAt);
  audio().fadeInStream(s, 1.0, 1.0, true);
  steps(1);
  EXPECT_NEAR(audio().streamPosition(s), pausedAt + FIXED_UPDATE_INTERVAL, 1e-9);
}

TEST_F(AudioStreamTest, DuckingRampsDownAndRestoreBringsTheLevelBack) {
  StreamId menu = audio().loadStream(track);
  audio().fadeInStream(menu, 1.0, 1.0, true);
  steps(60);
  // A ramp moves in a straight line from the present level to its target: half way down is 1.0 -
  // 0.85 / 2 = 0.575. Once there it holds the level and, unlike a fade-out, neither pauses nor
  // unloads the stream.
  audio().rampStream(menu, 0.15, 1.0);
  auto down = levels(menu, 60);
  EXPECT_NEAR(down[29], 0.575, 1e-9);
  EXPECT_NEAR(down[59], 0.15, 1e-12);
  steps(120);
  EXPECT_NEAR(audio().streamLevel(menu), 0.15, 1e-12);
  EXPECT_TRUE(audio().streamPlaying(menu));
  EXPECT_TRUE(audio().streamLooping(menu)) << "ducking leaves the play mode alone";
  audio().rampStream(menu, 1.0, 1.0);
  auto up = levels(menu, 60);
  EXPECT_NEAR(up[29], 0.575, 1e-9);
  EXPECT_NEAR(up[59], 1.0, 1e-12);
  // A restore asked for half way through the duck starts from where the level stands.
  audio().rampStream(menu, 0.15, 1.0);
  steps(30);
  audio().rampStream(menu, 1.0, 1.0);
  EXPECT_NEAR(levels(menu, 30)[29], 0.575 + (1.0 - 0.575) / 2, 1e-9);
}

// The three streams try a fade-out begun under the mute, and a fade-in and a plain play held back
// by it. The preview plays once, so its length matters: 120 muted steps and the 60 after them are
// 3 s, short of the track's 4 s.
TEST_F(AudioStreamTest, TheMusicMuteLetsFadesFallButHoldsEveryRise) {
  StreamId title = audio().loadStream(track);
  audio().fadeInStream(title, 1.0, 0, true);
  audio().setMusicMuted(true);
  // Switching the music off fades the playing track out rather than cutting it.
  audio().fadeOutStream(title, 1.0, false);
  EXPECT_NEAR(levels(title, 30)[29], 0.5, 1e-9);
  steps(30);
  EXPECT_EQ(audio().streamLevel(title), 0.0);

  // While muted a level's music starts silent and stays so.
  StreamId level = audio().loadStream(track);
  audio().fadeInStream(level, 1.0, 1.0, true);
  StreamId preview = audio().loadStream(track);
  audio().playStream(preview, 1.0, false, 1.0);
  steps(120);
  EXPECT_EQ(audio().streamLevel(level), 0.0);
  EXPECT_EQ(audio().streamLevel(preview), 0.0);
  EXPECT_TRUE(audio().streamPlaying(level)) << "muted music keeps its time";

  // Switching it on again: the held fade runs its full time, the held play jumps up.
  audio().setMusicMuted(false);
  auto l = levels(level, 60);
  EXPECT_NEAR(l[29], 0.5, 1e-9);
  EXPECT_NEAR(l[59], 1.0, 1e-12);
  EXPECT_EQ(audio().streamLevel(preview), 1.0);
  // Had lifting the mute raised the title as well, this fade would not start from 0 and would not
  // stand at 0.5 after 30 steps.
  audio().fadeInStream(title, 1.0, 1.0, true);
  EXPECT_NEAR(levels(title, 30)[29], 0.5, 1e-9);
}

// Both callbacks add to one counter, so a count of 1 also proves that the loop's wraps do not call
// back. The checks sit one step either side of the end: 29 steps are 0.483 s and 31 are 0.517 s of
// a 0.5 s track.
TEST_F(AudioStreamTest, PlayingOnceEndsWithOneCallbackAndALoopWraps) {
  StreamId once = audio().loadStream(shortTrack);
  StreamId loop = audio().loadStream(shortTrack);
  int ended = 0;
  audio().setStreamEndCallback(once, [&] { ++ended; });
  audio().setStreamEndCallback(loop, [&] { ++ended; });
  audio().fadeInStream(once, 1.0, 0.1, false);
  audio().playStream(loop, 0, true, 1.0);
  steps(29);
  EXPECT_EQ(ended, 0);
  steps(2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(audio().streamPlaying(once));
  EXPECT_TRUE(audio().streamLoaded(once));
  EXPECT_EQ(audio().records(Kind::StreamEnded).size(), 1u);
  steps(120);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(audio().streamPlaying(loop));
  EXPECT_LT(audio().streamPosition(loop), 0.5);
  // A fade-in after the end starts the track again from its start.
  audio().fadeInStream(once, 1.0, 0.1, false);
  steps(1);
  EXPECT_NEAR(audio().streamPosition(once), FIXED_UPDATE_INTERVAL, 1e-9);
  steps(40);
  EXPECT_EQ(ended, 2);
}

TEST_F(AudioStreamTest, AnEndCallbackMayLoadAndPlayAnotherStream) {
  StreamId first = audio().loadStream(shortTrack);
  StreamId next = 0;
  // The callback runs as the step deals with this very stream, and it both removes that stream and
  // adds another, so whatever the audio holds across the call has to survive that.
  audio().setStreamEndCallback(first, [&] {
    audio().unloadStream(first);
    next = audio().loadStream(track);
    audio().playStream(next, 0, true, 1.0);
  });
  audio().playStream(first, 0, false, 1.0);
  steps(40);
  EXPECT_FALSE(audio().streamLoaded(first));
  ASSERT_NE(next, 0);
  EXPECT_TRUE(audio().streamPlaying(next));
}

TEST_F(AudioStreamTest, PlayFromATimeAndStopRewinds) {
  StreamId s = audio().loadStream(track);
  audio().playStream(s, 2.5, false, 0.0);
  EXPECT_EQ(audio().streamPosition(s), 2.5);
  EXPECT_EQ(audio().streamLevel(s), 0.0);
  auto plays = audio().records(Kind::PlayStream);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].seconds, 2.5);
  EXPECT_EQ(plays[0].volume, 0.0);
  EXPECT_FALSE(plays[0].loop);
  // The shop's preview: start silent at the segment, then fade in without looping.
  audio().fadeInStream(s, 1.0, 1.5, false);
  // 45 steps are 0.75 s, half of the 1.5 s fade. A fade-in leaves a stream that is already playing
  // where it is, so the position runs on from 2.5 to 3.25 s.
  steps(45);
  EXPECT_NEAR(audio().streamLevel(s), 0.5, 1e-9);
  EXPECT_NEAR(audio().streamPosition(s), 2.5 + 0.75, 1e-9);
  audio().stopStream(s);
  EXPECT_FALSE(audio().streamPlaying(s));
  EXPECT_FALSE(audio().streamFading(s));
  EXPECT_EQ(audio().streamPosition(s), 0.0);
  steps(10);
  EXPECT_NEAR(audio().streamLevel(s), 0.5, 1e-9) << "a stop ends the fade where it stood";
}

TEST_F(AudioStreamTest, ZeroTimeFadesApplyAtOnce) {
  StreamId s = audio().loadStream(track);
  audio().fadeInStream(s, 0.8, 0, true);
  // No step runs in this test: with a time of 0 the level is set, and the stream below is freed,
  // before the call returns.
  EXPECT_EQ(audio().streamLevel(s), 0.8);
  audio().fadeOutStream(s, 0, true);
  EXPECT_FALSE(audio().streamLoaded(s));
}

TEST_F(AudioStreamTest, AudioTimeRunsWhileTheDirectorIsPaused) {
  StreamId s = audio().loadStream(track);
  audio().fadeInStream(s, 1.0, 1.0, true);
  director().pause();
  // If streams followed the director's paused time, the level would still be 0 after these steps.
  steps(30);
  EXPECT_NEAR(audio().streamLevel(s), 0.5, 1e-9);
}

TEST_F(AudioStreamTest, BadStreamsAndUnknownIdsDoNothing) {
  // The text begins like an Ogg file, so a check of the name and the first bytes alone would let
  // it through.
  std::string garbage = writeBytes(documents(), "garbage.ogg", "OggS but not really");
  for (const std::string& file : {(documents() / "missing.ogg").string(), garbage}) {
    LogCapture log;
    EXPECT_EQ(audio().loadStream(file), 0);
    EXPECT_TRUE(log.contains("cannot load the music stream")) << file;
  }
  // 0 is what a failed load returns, so a caller may pass on the result of a failed load without
  // checking it first.
  for (StreamId id : {StreamId{0}, StreamId{424242}}) {
    audio().playStream(id, 0, true, 1);
    audio().fadeInStream(id, 1, 1, true);
    audio().fadeOutStream(id, 1, true);
    audio().rampStream(id, 0.15, 1);
    audio().stopStream(id);
    audio().unloadStream(id);
    audio().setStreamEndCallback(id, [] {});
    EXPECT_FALSE(audio().streamLoaded(id));
    EXPECT_EQ(audio().streamLevel(id), 0.0);
  }
  StreamId s = audio().loadStream(track);
  LogCapture log;
  audio().fadeInStream(s, std::numeric_limits<double>::quiet_NaN(), -3, true);
  EXPECT_TRUE(log.contains("not a number"));
  EXPECT_EQ(audio().streamLevel(s), 1.0)
      << "a NaN level falls back to full, a negative time to none";
}

}  // namespace
}  // namespace quop
