// The intros' frame: entered by name, a first press ends the show, the next one leaves into
// the episode's first level or the title; leaving marks the intro played, saves, and leaves
// the key-handler stack as it was.
#include <gtest/gtest.h>

#include "core/audio_manager.h"
#include "cutscenes/endings.h"
#include "tests/cutscenes/intro_fixture.h"

namespace quop {
namespace {

using testing::Input;
using testing::IntroTest;
using namespace cutscenes;

// Drives whole intros through the real start-up, sending presses through the director and stepping
// the game, then checks scene name, key-handler depth, audio records, save data and panels. A
// press that is to leave an intro has to follow one that ended its show, unless the show ran out
// by itself. A scene replacement shows only after a step, so each test steps between asking for a
// change and looking at it. Tests that loop over cases tear the game down and start it again, so
// nothing carries over from one case to the next.
class IntroFrameTest : public IntroTest {};

TEST_F(IntroFrameTest, TwoPressesEndTheShowThenLeaveOnceWhateverTheInput) {
  struct Case {
    int episode;
    bool backToTitle;
    Input input;
    // Sent before the next step, while the intro is still the current scene, so a leave that was
    // not guarded would run again for each of them.
    int extraPresses;  // further presses before the director's switch
    bool ends;         // whether this input reaches the intro at all
  };
  // Two kinds of input are expected to be ignored: a key release, and a key press in the Christmas
  // intro (901), which adds no key handler.
  const Case cases[] = {
      {1, false, Input::KeyDown, 0, true}, {1, true, Input::Mouse, 0, true},
      {1, false, Input::Touch, 2, true},   {1, false, Input::KeyUp, 0, false},
      {2, false, Input::Mouse, 1, true},   {2, true, Input::KeyDown, 1, true},
      {3, false, Input::Touch, 0, true},   {4, true, Input::Touch, 2, true},
      {4, false, Input::KeyDown, 0, true}, {901, false, Input::Mouse, 1, true},
      {901, true, Input::Touch, 0, true},  {901, false, Input::KeyDown, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "intro " << c.episode << " backToTitle " << c.backToTitle << " input "
                 << static_cast<int>(c.input) << " extra " << c.extraPresses);
    TearDown();
    SetUp();
    start();
    // Measured before the intro is entered, so the same value serves for the check inside the
    // intro and the one after leaving it.
    const size_t depth = keyHandlerDepth();
    enterIntro(c.episode, c.backToTitle);
    ASSERT_EQ(sceneName(),
              c.episode == 901 ? "cutscene_christmas" : "cutscene_" + std::to_string(c.episode));
    EXPECT_EQ(gameState(), GS_CUTSCENE);
    EXPECT_EQ(keyHandlerDepth(), depth + (c.episode == 901 ? 0 : 1));
    stepN(3);
    EXPECT_FALSE(introShowEnded(c.episode));
    // A press anywhere on the screen: the far corner of the display.
    const DisplayConstants& d = displayConstants();
    // The last coordinates inside the display, for example 1023, 767 on one of 1024 by 768.
    send(c.input, d.SCREEN_WIDTH - 1, d.SCREEN_HEIGHT - 1);
    step();
    if (!c.ends) {
      EXPECT_FALSE(introShowEnded(c.episode));
      // A second ignored press must not leave either; the scene name is then tested by prefix, as
      // rfind from position 0 matches only at the start.
      send(c.input);
      step();
      EXPECT_EQ(sceneName().rfind("cutscene_", 0), 0u) << "still the intro";
      continue;
    }
    ASSERT_TRUE(introShowEnded(c.episode));
    EXPECT_EQ(titleCalls, 0);
    // Drops the records of start-up and entry, so the counts below cover only the leaving.
    audio().clearRecords();
    send(c.input, 0, 0);
    for (int i = 0; i < c.extraPresses; ++i) send(c.input, 5, 5);
    step();
    if (c.backToTitle) {
      EXPECT_EQ(sceneName(), "title");
      EXPECT_EQ(titleCalls, 1);
    } else {
      EXPECT_EQ(sceneName(), "level loader");
      EXPECT_EQ(titleCalls, 0);
      // The name is matched as a part of the file name, so this counts the stage music of
      // whichever world the episode leads into.
      EXPECT_EQ(records(AudioRecord::Kind::LoadStream, "music_stage"), 1u)
          << "the level was started once";
    }
    EXPECT_EQ(keyHandlerDepth(), depth);
    EXPECT_EQ(records(AudioRecord::Kind::FadeOut), 1u) << "the intro's music fades out";
    // Reads the save back first, so that the flag checked next comes from the file and not just
    // from memory.
    ASSERT_TRUE(restoreSaveData());
    EXPECT_TRUE(isEpisodeCutscenePlayed(c.episode)) << "the save file holds the played flag";
    EXPECT_TRUE(introPanels(c.episode).empty());
  }
}

TEST_F(IntroFrameTest, EnteringLoadsItsMusicSoundsAndAtlasAndLeavingUnloadsThem) {
  start();
  enterIntro(3);
  EXPECT_EQ(records(AudioRecord::Kind::LoadStream, "music_cutscene.ogg"), 1u);
  EXPECT_EQ(records(AudioRecord::Kind::FadeIn), 1u);
  for (const char* tag : {"wizard_laugh_3", "wizard_spell_3", "redapple_talk_1", "redapple_talk_2",
                          "redapple_talk_3", "UI_score_explosion"})
    EXPECT_TRUE(AudioManager::isLoaded(tag)) << tag;
  EXPECT_TRUE(director().clearEveryFrame);
  ASSERT_EQ(introPanels(3).size(), 6u);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(introPanels(3)[k]->getZ(), static_cast<int>(k) + 1);
  // Left by another scene: its own key handler goes too, and the sounds.
  const size_t depth = keyHandlerDepth();
  // No press is sent here, so the cleanup and the played mark have to come from leaving the scene
  // itself. The endings add no key handler, hence exactly one fewer.
  replaceWithEnding1();
  step();
  EXPECT_EQ(keyHandlerDepth(), depth - 1);
  EXPECT_FALSE(AudioManager::isLoaded("wizard_laugh_3"));
  EXPECT_TRUE(isEpisodeCutscenePlayed(3));
}

// The intro's sounds are unloaded on leaving while the level loader needs some of the same tags.
// If the unloading came after the loader's own loading, these tags would be gone.
TEST_F(IntroFrameTest, TheLevelsLoaderFindsTheTagsItSharesWithTheIntros) {
  for (int episode : {2, 3}) {
    TearDown();
    SetUp();
    start();
    enterIntro(episode);
    send(Input::Mouse);
    step();
    send(Input::Mouse);
    step();
    ASSERT_EQ(sceneName(), "level loader");
    EXPECT_TRUE(AudioManager::isLoaded("MECNIC_SPRING_compress_1")) << episode;
    EXPECT_TRUE(AudioManager::isLoaded("UI_score_explosion")) << episode;
  }
}

TEST_F(IntroFrameTest, EnteringTheSameIntroAgainStartsAfresh) {
  start();
  const size_t depth = keyHandlerDepth();
  enterIntro(2);
  send(Input::KeyDown);
  step();
  ASSERT_TRUE(introShowEnded(2));
  // Kept from the first entry to show that the second one builds new panels.
  auto first = introPanels(2)[0];
  enterIntro(2);
  EXPECT_FALSE(introShowEnded(2));
  ASSERT_EQ(introPanels(2).size(), 5u);
  EXPECT_NE(introPanels(2)[0], first);
  EXPECT_LT(introPanels(2)[0]->sprite()->alpha(), 1) << "fading in anew";
  // One more and not two: the first entry's handler went when the second took its place.
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  // One load for each entry, as the records are not cleared in between.
  EXPECT_EQ(records(AudioRecord::Kind::LoadStream, "music_cutscene.ogg"), 2u);
  // The show runs to its end by itself; one press then leaves.
  stepN(60 * 8);
  EXPECT_TRUE(introShowEnded(2));
  send(Input::KeyDown);
  step();
  EXPECT_EQ(sceneName(), "level loader");
  EXPECT_EQ(keyHandlerDepth(), depth);
}

}  // namespace
}  // namespace quop
