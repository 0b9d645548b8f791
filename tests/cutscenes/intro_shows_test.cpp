// The five shows: where each panel ends, in which draw order and how it looks, after a full
// run and after a press at several moments, on each display class; what a cut-short show
// leaves unplayed.
#include <gtest/gtest.h>

#include "tests/cutscenes/intro_fixture.h"

namespace quop {
namespace {

using testing::Input;
using testing::IntroTest;
using testing::look;
using testing::PanelLook;
using namespace cutscenes;

// Runs each intro on four kinds of display and checks the picture it leaves. A full run gives the
// reference looks and its length in steps; the same intro is then restarted, cut short by a press
// at several moments and compared with that reference. Other tests check the final places against
// staged coordinates, the draw order of the fourth intro, a shake that is interrupted, and which
// sounds have played. A DisplayClass row supplies the size and bitmap set for the start-up and the
// resolution class that must result.
struct DisplayClass {
  const char* name;
  int width, height, bitmapHeight, res;
};
// The bitmap height need not equal the screen height: the 16:9 row pairs a 1080 high screen with
// the 768 bitmaps.
const DisplayClass kClasses[] = {
    {"4:3", 1024, 768, 768, RES_NORMAL},
    {"4:3 2048", 2048, 1536, 1536, RES_NORMAL_2048},
    {"3:2 960", 960, 640, 640, RES_IPHONE_960},
    {"16:9", 1920, 1080, 768, RES_16_9_768_1536},
};

class IntroShowsTest : public IntroTest {
 protected:
  // The display has to be set after SetUp and before start, because the start-up decides the class
  // from it. The assertion stops a wrong class from being taken for the wanted one.
  void startOn(const DisplayClass& c) {
    TearDown();
    SetUp();
    display(c.width, c.height, c.bitmapHeight);
    start();
    ASSERT_EQ(displayConstants().DISPLAY_RES, c.res) << c.name;
  }
  // The looks of the panels (the girl last) once the show stands still.
  static std::vector<PanelLook> looks(int episode) {
    std::vector<PanelLook> out;
    for (const auto& p : introPanels(episode)) out.push_back(look(*p));
    // The girl is kept apart from the panels, so she is added here and her look is compared too.
    if (episode == 1) out.push_back(look(*introGirl()));
    return out;
  }
  // Steps until the show has armed the continue by itself; the number of steps it took.
  int runToEnd(int episode) {
    int n = 0;
    // Capped at 1200 steps, 20 seconds, so a show that never ends fails in the caller's checks and
    // does not hang the test.
    while (!introShowEnded(episode) && n < 60 * 20) {
      step();
      ++n;
    }
    return n;
  }
  // Turns a place on a 1024 by 768 design screen into fractions of the screen, so design(512, 384)
  // is UDIM(0.5, 0.5).
  static Vec2 design(double x, double y) { return UDIM(x / 1024, y / 768); }
  static void expectAt(const AnimationWidget& w, Vec2 p, const char* what) {
    EXPECT_NEAR(w.transform()->position().x, p.x, 1e-6) << what;
    EXPECT_NEAR(w.transform()->position().y, p.y, 1e-6) << what;
  }
};

// Compares panel by panel; skipRotationOf is a zero-based index whose rotation is left out, and -1
// leaves out none.
void expectSameLooks(const std::vector<PanelLook>& got, const std::vector<PanelLook>& want,
                     int skipRotationOf = -1) {
  // Must stop on a mismatch, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "panel index " << i);
    EXPECT_NEAR(got[i].pos.x, want[i].pos.x, 1e-6);
    EXPECT_NEAR(got[i].pos.y, want[i].pos.y, 1e-6);
    // Checked against 1 as well as the reference, so two runs that both stopped half faded would
    // not pass as equal.
    EXPECT_EQ(got[i].alpha, 1);
    EXPECT_EQ(got[i].alpha, want[i].alpha);
    EXPECT_NEAR(got[i].scale, want[i].scale, 1e-9);
    if (static_cast<int>(i) != skipRotationOf) {
      EXPECT_NEAR(got[i].rotation, want[i].rotation, 1e-9);
    }
    EXPECT_EQ(got[i].z, want[i].z);
  }
}

TEST_F(IntroShowsTest, APressAtAnyMomentLeavesTheLastPictureOfAFullRunOnEveryClass) {
  for (const DisplayClass& c : kClasses) {
    for (int episode : {1, 2, 3, 4, 901}) {
      SCOPED_TRACE(::testing::Message() << c.name << " intro " << episode);
      startOn(c);
      enterIntro(episode);
      const int length = runToEnd(episode);
      ASSERT_TRUE(introShowEnded(episode));
      const std::vector<PanelLook> full = looks(episode);
      // For a length of 600 these are 1, 200, 400 and 598 steps. Both runs count from the end of
      // enterIntro, so the last moment still falls before the show ends by itself.
      for (int moment : {1, length / 3, 2 * length / 3, length - 2}) {
        SCOPED_TRACE(::testing::Message() << "press after " << moment << " of " << length);
        startOn(c);
        enterIntro(episode);
        stepN(moment);
        ASSERT_FALSE(introShowEnded(episode));
        send(Input::Mouse);
        // Checked before any step: the press ends the show at once, within its own dispatch.
        EXPECT_TRUE(introShowEnded(episode));
        step();
        // Panel 4 of the fourth intro keeps whatever tilt a running shake gave it.
        expectSameLooks(looks(episode), full, episode == 4 ? 3 : -1);
        if (episode == 1) {
          BitmapSource* girl = introGirl()->bitmapSource();
          EXPECT_TRUE(girl->isPaused());
          // Frames count from zero, so the last is frameCount minus one; a cut-short show has to
          // jump her there and not freeze her midway.
          EXPECT_EQ(girl->currentFrame(), girl->frameCount() - 1) << "on her last frame";
        }
      }
    }
  }
}

TEST_F(IntroShowsTest, PanelsEndWhereEachShowWasStaged) {
  for (const DisplayClass& c : kClasses) {
    SCOPED_TRACE(c.name);
    // Only the 16:9 class moves some panels sideways, such as panel 2 of the first intro from 711
    // to 558.
    const bool wide = c.res == RES_16_9_768_1536;
    startOn(c);
    enterIntro(1);
    runToEnd(1);
    {
      const auto& p = introPanels(1);
      expectAt(*p[0], design(118, 64), "1: panel 1");
      expectAt(*p[1], design(wide ? 558 : 711, 32), "1: panel 2");
      expectAt(*p[2], design(70, 257), "1: panel 3");
      expectAt(*p[3], design(160, 524), "1: panel 4");
      expectAt(*p[4], design(783, 346), "1: the wizard");
      expectAt(*p[5], design(717, 594), "1: the star");
      EXPECT_NEAR(p[5]->transform()->scale().x, 1.0, 1e-9);
      expectAt(*introGirl(), wide ? UDIM(380.0 / 1366, 376.0 / 768) : design(363, 376), "girl");
      // Drawn in the order 1, 2, 3, 4, 6, the girl, 5: the wizard above all.
      const int z[] = {1, 2, 3, 4, 7, 5};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(p[k]->getZ(), z[k]) << "1: panel " << k + 1;
      EXPECT_EQ(introGirl()->getZ(), 6);
    }
    startOn(c);
    enterIntro(2);
    runToEnd(2);
    {
      // The second intro is staged on 1024 by 720 for the normal class and on 960 by 640, with 50
      // taken off y, for the others. So place(31, 387) has y 387/720 = 0.5375 on the first and
      // 337/640, about 0.527, on the rest.
      auto place = [&](double x, double y) {
        return c.res == RES_NORMAL ? UDIM(x / 1024, y / 720) : UDIM(x / 960, (y - 50) / 640);
      };
      const auto& p = introPanels(2);
      expectAt(*p[0], place(31, 387), "2: panel 1");
      expectAt(*p[3], wide ? place(284, 235) : place(326, 250), "2: panel 4");
      expectAt(*p[4], place(558, 88), "2: panel 5");
    }
    startOn(c);
    enterIntro(3);
    runToEnd(3);
    {
      // Both 4:3 classes use their own heights here: panel 1 has y 102 of 768 on them and 26 on
      // the wider screens.
      const bool tall = c.res == RES_NORMAL || c.res == RES_NORMAL_2048;
      const auto& p = introPanels(3);
      expectAt(*p[0], design(45, tall ? 102 : 26), "3: panel 1");
      expectAt(*p[5], design(60, tall ? 501 : 477), "3: panel 6");
    }
    startOn(c);
    enterIntro(4);
    runToEnd(4);
    {
      const auto& p = introPanels(4);
      expectAt(*p[4], design(90, 288), "4: panel 5 came in from the left");
      expectAt(*p[3], design(580, 355), "4: the shaken panel settles");
      // Exactly zero only because the shake ran out; one cut short keeps its angle.
      EXPECT_EQ(p[3]->transform()->rotation(), 0);
      EXPECT_GT(p[6]->getZ(), p[5]->getZ()) << "after seven swaps panel 7 is on top";
      // Panels 6 and 7 start at 7 and 6. A swap keeps their sum at 13, and an odd number of swaps
      // leaves them exchanged.
      EXPECT_EQ(p[5]->getZ() + p[6]->getZ(), 13);
    }
    startOn(c);
    enterIntro(901);
    runToEnd(901);
    expectAt(*introPanels(901)[0], UDIM(0.5, 0.5), "Christmas picture");
  }
}

TEST_F(IntroShowsTest, BeforeTheShowPanelSixOfTheFourthIntroIsDrawnAboveSeven) {
  start();
  enterIntro(4);
  const auto& p = introPanels(4);
  EXPECT_EQ(p[5]->getZ(), 7);
  EXPECT_EQ(p[6]->getZ(), 6);
  for (const auto& panel : p) EXPECT_LT(panel->sprite()->alpha(), 1);
}

TEST_F(IntroShowsTest, AShakeCutShortKeepsItsTilt) {
  start();
  enterIntro(4);
  const auto& p = introPanels(4);
  // Bounds the wait for the panel's fade-in, after which the shake tilts it.
  int n = 0;
  while (p[3]->sprite()->alpha() < 1 && n++ < 600) step();
  stepN(6);  // inside the 0.8 s shake
  const double tilt = p[3]->transform()->rotation();
  // Without a tilt to begin with, the comparison after the press would prove nothing.
  ASSERT_NE(tilt, 0);
  send(Input::KeyDown);
  step();
  EXPECT_EQ(p[3]->transform()->rotation(), tilt);
  EXPECT_GT(p[6]->getZ(), p[5]->getZ()) << "the pending swaps ran";
}

TEST_F(IntroShowsTest, SoundsWhoseTurnHasNotComeNeverPlay) {
  start();
  enterIntro(3);
  stepN(60 * 2);  // past the first laugh, long before the red apple talks
  send(Input::Touch);
  // Waits well past the times of the later lines, so a sound that was still scheduled would be
  // caught.
  stepN(60 * 10);
  EXPECT_EQ(records(AudioRecord::Kind::PlayEffect, "wizard_laugh_3"), 1u);
  for (const char* tag :
       {"UI_score_explosion", "redapple_talk_1", "redapple_talk_2", "redapple_talk_3"})
    EXPECT_EQ(records(AudioRecord::Kind::PlayEffect, tag), 0u) << tag;
  // A full run plays every line once.
  TearDown();
  // Needs a fresh game: the laugh already played above, and its count must be 1 again after the
  // full run.
  SetUp();
  start();
  enterIntro(3);
  stepN(60 * 12);
  for (const char* tag : {"wizard_laugh_3", "wizard_spell_3", "UI_score_explosion",
                          "redapple_talk_1", "redapple_talk_2", "redapple_talk_3"})
    EXPECT_EQ(records(AudioRecord::Kind::PlayEffect, tag), 1u) << tag;
}

}  // namespace
}  // namespace quop
