// The achievement toast and the coin plate: caption and title by progress, language and
// device; toasts raised together shown one at a time, each for three seconds, and cut short
// by a suppress; the plate's icon and text centred together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "engine/gfx/text_drawer.h"
#include "engine/services/device.h"
#include "persist/achievements.h"
#include "tests/ui/ui_fixture.h"
#include "ui/achievement_widget.h"
#include "ui/animation_widget.h"
#include "ui/coin_plate.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"
#include "ui/ui_setup.h"

namespace quop::testing {
namespace {

using AchievementTest = UiTest;

TEST_F(AchievementTest, CaptionAndTitleByProgressAndDevice) {
  struct Case {
    const char* id;
    double progress;
    bool touch;
    const char* caption;
    const char* title;
  } cases[] = {
      {"ingame_1005", 45, true, "Achievement Updated", "Never Give Up: 45%"},
      {"ingame_1005", 5, true, "Achievement Updated", "Never Give Up:  5%"},
      {"ingame_1005", 100, true, "Achievement Unlocked", "Never Give Up"},
      {"no_such_achievement", 45, true, "Achievement Updated", ""},
      {"mac_ingame_1005", 45, false, "Achievement Updated", "Never Give Up: 45%"},
      {"mac_ingame_1005", 45, true, "Achievement Updated", ""},  // touch ids carry no prefix
      {"mac_coin_1001", 100, false, "Achievement Unlocked", "Deposit"},
  };
  for (const auto& c : cases) {
    device().set("touch", c.touch ? "1" : "0");
    AchievementWidget toast(c.id, c.progress);
    EXPECT_EQ(toast.caption->getCaption(), c.caption) << c.id << " " << c.progress;
    EXPECT_EQ(toast.textLabel->textDrawer()->text(), c.title) << c.id << " " << c.progress;
    EXPECT_EQ(toast.caption->textDrawer()->fontName(), "showcard_30.yaml");
    // Trophy, caption and title in one bracket.
    EXPECT_EQ(
        (std::vector<int>{toast.trophy->getZ(), toast.caption->getZ(), toast.textLabel->getZ()}),
        (std::vector<int>{1, 2, 3}));
  }
}

TEST_F(AchievementTest, ChineseCaptionsInTheChineseFont) {
  device().set("language", "zh-Hans");
  initDisplayConstants();
  AchievementWidget updated("ingame_1005", 45), unlocked("ingame_1005", 100);
  EXPECT_EQ(updated.caption->getCaption(), "更新成就");
  EXPECT_EQ(unlocked.caption->getCaption(), "解锁成就");
  EXPECT_EQ(updated.textLabel->textDrawer()->text(), "永不言败: 45%");
  EXPECT_EQ(updated.caption->textDrawer()->fontName(), "chinese_heiti.yaml");
  EXPECT_EQ(updated.textLabel->textDrawer()->fontName(), "chinese_heiti.yaml");
}

// Which toast is attached under the HUD, by its id's position in the raise order; -1 none.
int shown(const std::vector<std::weak_ptr<AchievementWidget>>& raised) {
  int on = -1;
  for (size_t i = 0; i < raised.size(); ++i) {
    auto t = raised[i].lock();
    if (t && t->node() && UIManager::hasWidget(*t)) {
      EXPECT_EQ(on, -1) << "two toasts on screen";
      on = static_cast<int>(i);
    }
  }
  return on;
}

TEST_F(AchievementTest, ToastsRaisedTogetherShowOneAtATimeInOrder) {
  setupUi();
  device().set("touch", "1");
  for (const char* id : {"ingame_1005", "coin_1001", "ingame_1010"})
    callByName(ACHIEVEMENT_TOAST_HOOK, {Value(id), Value(50)});
  std::vector<std::weak_ptr<AchievementWidget>> raised;
  for (auto& t : AchievementWidget::popupQueue()) raised.push_back(t);
  ASSERT_EQ(raised.size(), 3u);
  // Waiting below the bottom edge, unattached, until its turn.
  auto second = raised[1].lock();
  EXPECT_EQ(second->getZ(), 10000);
  EXPECT_GT(second->getPos().y, 768);
  EXPECT_FALSE(second->node()->parent());
  second.reset();

  // The steps at which each one comes on screen and goes.
  std::vector<int> from(3, -1), to(3, -1);
  for (int step = 0; step < 700; ++step) {
    steps(1);
    int on = shown(raised);
    if (on >= 0 && from[on] < 0) from[on] = step;
    if (on >= 0) to[on] = step;
  }
  for (int i = 0; i < 3; ++i) {
    const int onScreen = to[i] - from[i] + 1;
    EXPECT_GE(onScreen, 180) << i;  // 0.5 s up, 2 s, 0.5 s down
    EXPECT_LE(onScreen, 186) << i;
    if (i > 0) {
      EXPECT_EQ(from[i], to[i - 1] + 1) << i;  // the next comes up as one goes
    }
  }
  EXPECT_EQ(from[0], 0);
  EXPECT_TRUE(AchievementWidget::popupQueue().empty());
  steps(1);
  for (auto& t : raised) EXPECT_TRUE(t.expired() || !t.lock()->node());
}

TEST_F(AchievementTest, ASuppressFlushesTheToastOnScreenAndTheNextStarts) {
  device().set("touch", "1");
  for (const char* id : {"ingame_1005", "coin_1001"}) {
    auto t = std::make_shared<AchievementWidget>(id, 100);
    t->go();
  }
  std::vector<std::weak_ptr<AchievementWidget>> raised;
  for (auto& t : AchievementWidget::popupQueue()) raised.push_back(t);
  steps(40);  // the first one is up
  auto first = raised[0].lock();
  Handle<Node> firstNode = first->node();
  first.reset();
  director().actions().suppressAll();
  EXPECT_EQ(AchievementWidget::popupQueue().size(), 1u);
  EXPECT_EQ(shown(raised), 1);
  steps(1);
  EXPECT_FALSE(firstNode);
  // The second rises from below the screen to rest on the bottom edge.
  steps(40);
  auto next = raised[1].lock();
  EXPECT_DOUBLE_EQ(next->getPos().y, 768 - next->height() / 2);
}

TEST_F(AchievementTest, CoinPlateCentresIconAndTextTogether) {
  CoinPlate plate;
  plate.setAlignmentLeftTop();
  EXPECT_EQ(plate.label->getZ(), 1);
  EXPECT_EQ(plate.icon->getZ(), 2);
  const Vec2 p = plate.getRect();
  for (int64_t coins : {0, 1234, 987654321}) {
    plate.setCoin(coins);
    EXPECT_EQ(plate.label->getCaption(), " x " + std::to_string(coins));
    const Vec2 l = plate.label->getRect(), i = plate.icon->getRect();
    const Vec2 iconAt = plate.icon->getPos(), labelAt = plate.label->getPos();
    // Equal margins left and right, the text right after the icon, both centred vertically.
    EXPECT_DOUBLE_EQ(iconAt.x, p.x - (labelAt.x + l.x));
    EXPECT_DOUBLE_EQ(labelAt.x, iconAt.x + i.x);
    EXPECT_DOUBLE_EQ(iconAt.y, (p.y - i.y) / 2);
    EXPECT_DOUBLE_EQ(labelAt.y, (p.y - l.y) / 2);
  }
}

}  // namespace
}  // namespace quop::testing
