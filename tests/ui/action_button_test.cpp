// The hold button: a handler for each press and each release, every pointer event claimed,
// pictures set from outside, and fading step by step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "tests/ui/ui_fixture.h"
#include "ui/action_button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

using ActionButtonTest = UiTest;

std::string frameOf(const ActionButton& b) {
  BitmapSource* s = b.bitmapSource();
  return s->frameName(s->currentFrame());
}

TEST_F(ActionButtonTest, PressesAndReleasesAsTheyComeAllClaimed) {
  auto b = std::make_shared<ActionButton>(std::nullopt, "UI/ingame_ouya_action1.yaml");
  std::vector<std::string> log;
  b->pushHandler = [&] { log.push_back("push " + frameOf(*b)); };
  b->releaseHandler = [&] { log.push_back("release " + frameOf(*b)); };
  UIManager::addWidget(b);
  b->setPos(600, 500);
  const Vec2 size = b->getRect();
  const double x = 600 + size.x / 2, y = 500 + size.y / 2;
  send(EventType::MouseButtonDown, x, y);
  send(EventType::MouseButtonUp, x, y);
  send(EventType::TouchEnd, x, y);  // no press state of its own: every release reports
  send(EventType::TouchBegin, x, y);
  send(EventType::MouseButtonUp, 10, 10);  // dragged off: its release still comes to it
  EXPECT_EQ(log, (std::vector<std::string>{"push pushed", "release normal", "release normal",
                                           "push pushed", "release normal"}));
  EXPECT_TRUE(routed.empty());

  log.clear();
  b->enable(false);
  send(EventType::MouseButtonDown, x, y);
  send(EventType::MouseButtonUp, x, y);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(routed.empty());  // still kept from what lies below
  EXPECT_TRUE(b->isEnabled());  // the node stays shown
  b->setToPushed();
  EXPECT_EQ(frameOf(*b), "pushed");
  b->setToReleased();
  EXPECT_EQ(frameOf(*b), "normal");
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionButtonTest, FadesInFiveStepsAndComesBackWhenEnabled) {
  ActionButton b(std::nullopt, "UI/ingame_ouya_action1.yaml");
  std::vector<double> alphas;
  for (int i = 0; i < 6; ++i) {
    b.dropOpacity();
    alphas.push_back(b.sprite()->alpha());
  }
  ASSERT_EQ(alphas.size(), 6u);
  EXPECT_NEAR(alphas[0], 0.8, 1e-6);
  EXPECT_NEAR(alphas[3], 0.2, 1e-6);
  EXPECT_EQ(alphas[4], 0);
  EXPECT_EQ(alphas[5], 0);
  b.enable(true);
  EXPECT_EQ(b.sprite()->alpha(), 1);
}

}  // namespace
}  // namespace quop::testing
