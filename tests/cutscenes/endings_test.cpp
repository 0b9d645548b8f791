// The ending slide shows: their pictures fade in one after another and the show leads on by
// itself at its time, whatever input comes meanwhile; the music plays on and nothing is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cutscenes/endings.h"
#include "tests/cutscenes/intro_fixture.h"

namespace quop {
namespace {

using testing::Input;
using testing::IntroTest;
using namespace cutscenes;

class EndingsTest : public IntroTest {
 protected:
  // The save file's time of writing, or nothing while there is none.
  static std::filesystem::file_time_type saveTime() {
    std::error_code ec;
    return std::filesystem::last_write_time(saveFilePath(), ec);
  }
};

TEST_F(EndingsTest, EachLeadsOnAtItsTimeWhateverInputComesAndKeepsTheMusicAndSave) {
  struct Case {
    int ending;
    std::function<void()> enter;
    size_t pictures;
    double seconds;  // the fades and waits of the show
    const char* next;
  };
  const Case cases[] = {
      {1, replaceWithEnding1, 3, 8.5, "cutscene_2"},
      {2, replaceWithEnding2, 3, 8.5, "cutscene_3"},
      {3, replaceWithEnding3, 4, 10.0, "title"},
  };
  for (const Case& c : cases) {
    for (bool pressing : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "ending " << c.ending << (pressing ? " pressed" : ""));
      TearDown();
      SetUp();
      start();
      const size_t depth = keyHandlerDepth();
      const auto saved = saveTime();
      c.enter();
      step();
      ASSERT_EQ(sceneName(), "ending_" + std::to_string(c.ending));
      EXPECT_EQ(gameState(), GS_CUTSCENE);
      EXPECT_EQ(keyHandlerDepth(), depth) << "no key handler";
      ASSERT_EQ(endingPictures(c.ending).size(), c.pictures);
      audio().clearRecords();
      int steps = 1;
      while (sceneName() != c.next && steps < 60 * 12) {
        if (pressing && steps % 40 == 0)
          for (Input input : {Input::KeyDown, Input::KeyUp, Input::Mouse, Input::Touch})
            send(input, 500, 400);
        step();
        ++steps;
        if (steps == 60 * c.seconds) {
          EXPECT_EQ(sceneName(), "ending_" + std::to_string(c.ending)) << "not before its time";
          for (const auto& p : endingPictures(c.ending)) EXPECT_EQ(p->sprite()->alpha(), 1);
        }
      }
      EXPECT_EQ(sceneName(), c.next);
      // Every step of the show takes at least one update of its own.
      EXPECT_GT(steps, 60 * c.seconds);
      EXPECT_LE(steps, 60 * c.seconds + 12);
      EXPECT_TRUE(endingPictures(c.ending).empty()) << "purged on exit";
      if (c.ending == 3) {
        EXPECT_EQ(titleCalls, 1);
        EXPECT_EQ(records(AudioRecord::Kind::FadeOut), 0u) << "the music plays on";
        EXPECT_EQ(records(AudioRecord::Kind::LoadStream), 0u);
      }
      EXPECT_EQ(saveTime(), saved) << "nothing saved";
    }
  }
}

TEST_F(EndingsTest, TheFirstPictureOfTheFirstEndingIsAddedLast) {
  start();
  replaceWithEnding1();
  step();
  const auto& pictures = endingPictures(1);
  ASSERT_EQ(pictures.size(), 3u);
  const auto& children = director().hud().children();
  auto at = [&](const std::shared_ptr<AnimationWidget>& w) {
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == w->node()) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(at(pictures[0]), at(pictures[1]));
  EXPECT_GT(at(pictures[1]), at(pictures[2]));
  EXPECT_GE(at(pictures[2]), 0);
}

TEST_F(EndingsTest, AfterTheFirstEndingTheSecondWorldsIntroLeadsIntoItsFirstLevel) {
  start();
  replaceWithEnding1();
  stepN(60 * 9);
  ASSERT_EQ(sceneName(), "cutscene_2");
  audio().clearRecords();
  send(Input::Mouse);
  step();
  send(Input::Mouse);
  step();
  EXPECT_EQ(sceneName(), "level loader");
  EXPECT_EQ(records(AudioRecord::Kind::LoadStream, "music_stage02"), 1u) << "world 2's music";
}

}  // namespace
}  // namespace quop
