// The tableau over the whole credits in fixed steps: the stone rolls in place, then away after
// 118 s, granting its achievement once; the hold switch's parts stop and the apples change as
// it passes; the dancers rise to their lines and dancer 6 sways, mirrored while it moves
// right. And the credits over a data tree that lacks a background and a portrait.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "persist/achievements.h"
#include "persist/save_data.h"
#include "persist/save_record_fields.h"
#include "tests/cutscenes/credits_fixture.h"
#include "tests/support/engine_fixture.h"
#include "ui/animation_widget.h"

namespace quop {
namespace {

using testing::CreditsTest;
using testing::stepsIn;
using namespace cutscenes;

constexpr const char* kAchievement = "mac_misc_1002";  // as the desktop reports it

bool completedInSave() {
  for (const Value& v :
       save_record_fields::LOCAL_COMPLETED_ACHIEVEMENT.ensure(*SaveData())->listValues())
    if (v.isText() && v.asText() == kAchievement) return true;
  return false;
}

class CreditsFiguresTest : public CreditsTest {
 protected:
  void open() {
    startOnTitle();
    // The definition outlives the test: it counts into a cell of its own.
    functions().define(ACHIEVEMENT_TOAST_HOOK, [cell = toastCount](CallArgs args) -> Value {
      if (arg(args, 0).isText() && arg(args, 0).asText() == kAchievement) ++*cell;
      return {};
    });
    openCredits();
  }
  std::shared_ptr<int> toastCount = std::make_shared<int>(0);
  int& toasts = *toastCount;
};

TEST_F(CreditsFiguresTest, TheStoneSweepsTheTableauAwayAfter118Seconds) {
  display(1024, 768, 768);
  open();
  CreditsUI& ui = *creditsUI();
  const Vec2 stoneStart = ui.rollingStone->getPos();
  const double turned = ui.rollingStone->transform()->rotation();  // the build's own update
  EXPECT_EQ(stoneStart, UDIM(-250.0 / 1024, 105.0 / 768));
  const double stoneWidth = ui.rollingStone->getRect().x;
  ASSERT_GT(stoneWidth, 0);
  const double dancerTop[8] = {156, 156, 153, 153, 153, 153, 153, 153};
  const double gearX = ui.switchGear->getPos().x, handleX = ui.switchHandle->getPos().x;
  int gearStopped = 0, handleStopped = 0, appleChanged = 0, dancerChanged[8] = {};
  int appleChanges = 0;
  double lastGear = ui.switchGear->transform()->rotation();
  double lastHandle = ui.switchHandle->transform()->rotation();
  double last6x = ui.dance[5]->getPos().x;
  std::string appleDesc = ui.workerRedApple->descFilename();
  int mirroredSteps = 0, swaySteps = 0;
  double lastY[8];
  for (int k = 0; k < 8; ++k) lastY[k] = ui.dance[k]->getPos().y;
  // Up to the quit timer's 128 s.
  const int total = stepsIn(CREDITS_QUIT_SECONDS) - 2;
  for (int i = 1; i <= total; ++i) {
    step();
    ASSERT_TRUE(creditsUI()) << "step " << i;
    const double stoneX = ui.rollingStone->getPos().x;
    ASSERT_NEAR(ui.hero->getPos().x, stoneX - stoneWidth / 2 - 25, 1e-9) << "step " << i;
    if (i < stepsIn(118)) {
      ASSERT_EQ(ui.rollingStone->getPos(), stoneStart) << "rolling in place, step " << i;
      ASSERT_NEAR(ui.rollingStone->transform()->rotation(), turned + 4.0 * i / 60, 1e-6);
      ASSERT_EQ(toasts, 0);
    }
    const double gear = ui.switchGear->transform()->rotation();
    const double handle = ui.switchHandle->transform()->rotation();
    if (!gearStopped && gear == lastGear) gearStopped = i;
    if (!handleStopped && handle == lastHandle) handleStopped = i;
    if (gearStopped) {
      ASSERT_EQ(gear, lastGear) << "the gear turned again";
    }
    if (handleStopped) {
      ASSERT_EQ(handle, lastHandle) << "the handle turned again";
    } else {
      ASSERT_NEAR(handle - lastHandle, 2 * M_PI / 0.77 / 60, 1e-9);
    }
    lastGear = gear;
    lastHandle = handle;
    if (ui.workerRedApple->descFilename() != appleDesc) {
      appleDesc = ui.workerRedApple->descFilename();
      ++appleChanges;
      appleChanged = i;
      EXPECT_GT(stoneX, 879);
      EXPECT_EQ(ui.workerRedApple->getPos(), UDIM(930.0 / 1024, 154.0 / 768));
    }
    for (int k = 0; k < 8; ++k) {
      AnimationWidget& d = *ui.dance[k];
      const bool dead = d.descFilename() == PUSHED_APPLE_PICTURE;
      if (dead && !dancerChanged[k]) {
        dancerChanged[k] = i;
        EXPECT_GE(stoneX, d.getPos().x) << "dancer " << k + 1;
      }
      // A rise may overshoot its line by one update's step; the next update puts it on it.
      const double line = UDIM(0, dancerTop[k] / 768).y;
      if (!dead) {
        ASSERT_GE(d.getPos().y, line - 35.0 / 60 - 1e-9) << "dancer " << k + 1;
        if (lastY[k] <= line) {
          ASSERT_EQ(d.getPos().y, line) << "dancer " << k + 1;
        }
      }
      lastY[k] = d.getPos().y;
    }
    if (!dancerChanged[5]) {
      const double x = ui.dance[5]->getPos().x;
      const bool flipped = ui.dance[5]->sprite()->flippedHorizontally();
      ASSERT_EQ(flipped, x > last6x) << "dancer 6 at step " << i;
      mirroredSteps += flipped;
      ++swaySteps;
      last6x = x;
    }
  }
  // Dancer 1 reaches its line after some 24 s and stands exactly on it from then on.
  EXPECT_EQ(ui.dance[0]->getPos().y, UDIM(0, 156.0 / 768).y);
  EXPECT_GT(mirroredSteps, swaySteps / 4);
  EXPECT_LT(mirroredSteps, swaySteps * 3 / 4);
  // The stone passes the gear, the apple and the handle in the order of their places.
  ASSERT_TRUE(gearStopped && appleChanged && handleStopped);
  EXPECT_LT(gearStopped, appleChanged);
  EXPECT_LT(appleChanged, handleStopped);
  EXPECT_GT(gearStopped, stepsIn(118));
  EXPECT_LT(ui.switchGear->getPos().x, ui.rollingStone->getPos().x);
  EXPECT_EQ(gearX, ui.switchGear->getPos().x);
  EXPECT_EQ(handleX, ui.switchHandle->getPos().x);
  EXPECT_EQ(appleChanges, 1);
  for (int k = 0; k < 8; ++k) EXPECT_GT(dancerChanged[k], stepsIn(118)) << "dancer " << k + 1;
  EXPECT_EQ(toasts, 1) << "granted once, though asked on every update";
  ASSERT_TRUE(restoreSaveData());
  EXPECT_TRUE(completedInSave()) << "the save file holds the achievement";
  play(2);
  EXPECT_EQ(titleCalls, 1);
}

TEST_F(CreditsFiguresTest, BackBefore118SecondsChangesNothingAndGrantsNothing) {
  open();
  play(117);
  CreditsUI& ui = *creditsUI();
  const Vec2 stone = ui.rollingStone->getPos();
  ui.backButton->press();
  EXPECT_EQ(ui.rollingStone->getPos(), stone);
  EXPECT_EQ(ui.workerRedApple->descFilename(), "red_apple/circle2.yaml");
  for (const auto& d : ui.dance) EXPECT_NE(d->descFilename(), PUSHED_APPLE_PICTURE);
  step();
  EXPECT_EQ(sceneName(), "title");
  play(5);
  EXPECT_EQ(toasts, 0);
  ASSERT_TRUE(restoreSaveData());
  EXPECT_FALSE(completedInSave());
}

// A copy of the data tree without the second background and one portrait.
class CreditsWithMissingDataTest : public CreditsTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path from = testing::hudDataTree(), to = documents() / "data";
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("gfx_", 0) == 0) continue;  // the other classes' bitmaps
      fs::copy(entry.path(), to / name, fs::copy_options::recursive);
    }
    fs::remove(to / "level" / "credits_2.dat");
    fs::remove(to / "gfx" / "credits" / "portrait_5.yaml");
    ASSERT_TRUE(mountDataFolder(to));
  }
};

TEST_F(CreditsWithMissingDataTest, TheCreditsPlayWithoutThemAndGoBack) {
  LogCapture log;
  display(1024, 768, 768);
  startOnTitle();
  openCredits();
  EXPECT_EQ(log.count("credits_2.dat"), 1u);
  CreditsUI& ui = *creditsUI();
  ASSERT_TRUE(ui.scrollerNode[1]) << "an empty node stands in";
  // The second page, with the portraits, comes in.
  for (int i = 0; i < stepsIn(120) && ui.roll->lastPageMade() < 2; ++i) step();
  ASSERT_GE(ui.roll->lastPageMade(), 2);
  EXPECT_EQ(log.count("portrait_5.yaml"), 1u);
  const StaffRoll::LivePage& page2 = ui.roll->livePages().back();
  size_t drawn = 0;
  for (const auto& part : page2.page->parts)
    if (auto* w = dynamic_cast<AnimationWidget*>(part.get())) drawn += w->getRect().x > 0;
  EXPECT_EQ(drawn, 2u + 17u) << "two pictures and the 17 portraits there are";
  // Through the empty background's cross-fades to the title.
  for (int i = 0; i < stepsIn(130) && titleCalls == 0; ++i) step();
  EXPECT_EQ(titleCalls, 1);
  step();
  EXPECT_EQ(sceneName(), "title");
  EXPECT_FALSE(creditsUI());
}

}  // namespace
}  // namespace quop
