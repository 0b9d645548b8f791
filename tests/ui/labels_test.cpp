// Labels, image labels and animation widgets: texts and captions, the cursor's pop cut
// short, fitting a picture into a box, the hit box that re-anchoring leaves alone, and
// pictures or fonts that cannot be loaded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/transform.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

using LabelsTest = UiTest;

TEST_F(LabelsTest, TextsAndCaptions) {
  Label none;
  EXPECT_EQ(none.textDrawer()->text(), "");
  EXPECT_EQ(none.textDrawer()->fontName(), "lucida_18.yaml");
  Label red("Speed");
  EXPECT_EQ(red.textDrawer()->color(), LABEL_RED);
  EXPECT_GT(red.getRect().x, 0);

  CustomFontLabel plain(std::nullopt, "showcard_30.yaml");
  EXPECT_EQ(plain.getCaption(), "Default caption");
  plain.setText("Play", Color{0, 0, 0, 1});
  EXPECT_EQ(plain.textDrawer()->alignment(), TEXT_ALIGN_LEFT);
  plain.setText(std::nullopt, Color{1, 0, 0, 1}, TEXT_ALIGN_RIGHT);  // changes nothing
  EXPECT_EQ(plain.getCaption(), "Play");
  EXPECT_EQ(plain.textDrawer()->color(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(plain.textDrawer()->alignment(), TEXT_ALIGN_LEFT);
  plain.setText("Shop", Color{}, TEXT_ALIGN_CENTRE);
  EXPECT_EQ(plain.getCaption(), "Shop");
  EXPECT_EQ(plain.textDrawer()->alignment(), TEXT_ALIGN_CENTRE);
}

TEST_F(LabelsTest, ImagePopCutShortEndsInPlace) {
  auto cursor = std::make_shared<ImageLabel>("UI/common/common_blank_button.yaml", "cursor");
  UIManager::addWidget(cursor);
  cursor->setPos(40, 30);
  cursor->show(true);
  steps(1);  // the pop's first step: centred on the picture's middle, locked
  EXPECT_TRUE(cursor->movingLock());
  EXPECT_EQ(cursor->getPos(), (Vec2{40 + 110, 30 + 38}));
  EXPECT_EQ(cursor->sprite()->alignment(), SpriteAlignment::Center);
  const size_t running = director().actions().count();
  cursor->show(true);  // only the frame: no second pop
  EXPECT_EQ(director().actions().count(), running);
  steps(3);
  cursor->show(false);  // hidden mid-pop; the pop still puts it back
  EXPECT_FALSE(cursor->sprite()->hasPicture());
  director().actions().suppressAll();
  EXPECT_FALSE(cursor->movingLock());
  EXPECT_EQ(cursor->getPos(), (Vec2{40, 30}));
  EXPECT_EQ(cursor->sprite()->alignment(), SpriteAlignment::LeftTop);
  EXPECT_EQ(cursor->transform()->scale(), (Vec2{1, 1}));

  cursor->show(true);  // unlocked again: pops to its end
  steps(20);
  EXPECT_FALSE(cursor->movingLock());
  EXPECT_EQ(cursor->getPos(), (Vec2{40, 30}));
  EXPECT_TRUE(cursor->sprite()->hasPicture());
}

TEST_F(LabelsTest, AutoFitScalesIntoTheBox) {
  writePicture("wide", 256, 64, {});
  struct Case {
    std::optional<double> w, h;
    const char* desc;
    double scale;
  } cases[] = {
      {128, 128, "uitest/wide.yaml", 0.5},
      {512, 512, "uitest/wide.yaml", 2},
      {128, std::nullopt, "uitest/wide.yaml", 1},  // one limit alone leaves the scale
      {128, 128, "", 1},                           // no picture: nothing to measure
  };
  for (const auto& c : cases) {
    AnimationWidget a(std::nullopt, c.desc, c.w, c.h);
    EXPECT_DOUBLE_EQ(a.transform()->scale().x, c.scale) << c.desc << " " << c.w.value_or(0);
    EXPECT_DOUBLE_EQ(a.transform()->scale().y, c.scale);
  }
  // The hit box is the unscaled picture's, centred; anchoring moves the picture only.
  AnimationWidget a(std::nullopt, "uitest/wide.yaml", 128.0, 128.0);
  EXPECT_EQ(a.getRect(), (Vec2{256, 64}));
  a.setAlignmentLeftTop();
  EXPECT_EQ(a.input()->x, -128);
  EXPECT_EQ(a.sprite()->bounds().x1, 0);
  a.changeAnimation("UI/common/trophy.yaml");  // 72 x 72, fitted anew
  EXPECT_EQ(a.getRect(), (Vec2{72, 72}));
  EXPECT_DOUBLE_EQ(a.transform()->scale().x, 128.0 / 72);
  EXPECT_EQ(a.descFilename(), "UI/common/trophy.yaml");
  a.changeAnimation("");
  EXPECT_FALSE(a.sprite()->hasPicture());
  EXPECT_EQ(a.getRect(), (Vec2{0, 0}));
}

TEST_F(LabelsTest, AnimationControls) {
  AnimationWidget a(std::nullopt, "UI/common/trophy.yaml");
  a.pauseAnimation(true);
  EXPECT_TRUE(a.bitmapSource()->isPaused());
  a.setAnimationPercent(0.5);
  EXPECT_EQ(a.bitmapSource()->currentFrame(), 4);
  a.setColor(1, 0.5, 0, 0.25);
  EXPECT_EQ(a.sprite()->color(), (Color{1, 0.5f, 0, 0.25f}));
  a.setAlpha(1);
  EXPECT_EQ(a.sprite()->alpha(), 1);
  a.enable(false);
  EXPECT_FALSE(a.isEnabled());
  EXPECT_FALSE(a.node()->enabled());
}

TEST_F(LabelsTest, MissingPictureAndFontFallBackAndStillWork) {
  LogCapture log;
  auto b = std::make_shared<Button>(std::nullopt, "UI/no_such_button.yaml");
  int clicks = 0;
  b->clickHandler = [&] { ++clicks; };
  UIManager::addWidget(b);
  EXPECT_EQ(log.count("no_such_button.yaml"), 1u);  // once, for the button and its cursor
  EXPECT_GT(b->getRect().x, 0);
  send(EventType::MouseButtonDown, 5, 5);
  send(EventType::MouseButtonUp, 5, 5);
  EXPECT_EQ(clicks, 1);

  CustomFontLabel text("Hello", "no_such_font_22.yaml");
  EXPECT_TRUE(text.textDrawer()->hasFont());
  EXPECT_GT(text.getRect().x, 0);
}

}  // namespace
}  // namespace quop::testing
