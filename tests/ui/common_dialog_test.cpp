// The common dialog: its parts and their z orders, the pop-in that locks it, the keys, OK
// and cancel with their sounds, a dialog opened from a confirm handler, a click outside the
// buttons, and the coin plate centred on design screens of any width.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/display.h"
#include "engine/audio/audio.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/keys.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "persist/economy.h"
#include "tests/ui/ui_fixture.h"
#include "ui/achievement_widget.h"
#include "ui/button.h"
#include "ui/coin_plate.h"
#include "ui/common_dialog.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Drives a dialog with simulated keys, clicks and update steps, then reads back what it left
// behind: nodes, z values, key-handler depth, played sounds and confirm calls. A typical test
// calls open(), which wires the confirm handler to the log and shows the dialog, runs enough steps
// to finish the pop-in, sends input, and compares the log and the sounds. The steps have to come
// before the input, because a dialog that is still popping in ignores Enter. Both records grow
// over a whole test, so a test that loops over cases clears them for each case.
class CommonDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    documents();  // the save record the coin plate reads stays in this test's folder
    // The dialog gets its keys through the key-handler stack, so the stack's receiver has to be in
    // place before a test sends one.
    InitialController();
    // The second argument is the name the play records carry, so the expected strings in the tests
    // must match these two.
    AudioManager::load("data/sfx/menu_010_wood.wav", "UI_click");
    AudioManager::load("data/sfx/menu_001.wav", "UI_cancel");
  }
  // An empty cancel builds a dialog with OK alone, and plate == false passes an empty optional
  // rather than false. The caller's pointer keeps the object alive after the dialog closes, which
  // is what lets a test check that node() has become null.
  std::shared_ptr<CommonDialog> open(std::optional<std::string> cancel, bool plate = false) {
    auto d = std::make_shared<CommonDialog>("Unlock this level\nfor 300 coins?", "OK", cancel,
                                            plate ? std::optional<bool>(true) : std::nullopt);
    d->setConfirmHandler([this] { log.push_back("confirm"); });
    d->go();
    return d;
  }
  static void keyUp(int code) { key(EventType::KeyUp, code); }
  // Names come back in the order they were recorded, counted from the start of the test or from
  // the last clearRecords().
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (auto& r : audio().records(AudioRecord::Kind::PlayEffect)) out.push_back(r.name);
    return out;
  }
  // One entry per confirm call, so the size also shows a handler that ran twice or not at all.
  std::vector<std::string> log;
};

TEST_F(CommonDialogTest, PartsAndZOrders) {
  // Built without go(), so the z values are those from before showing; go() raises the dialog and
  // the plate.
  auto two = std::make_shared<CommonDialog>("Two", "OK", "Cancel", true);
  EXPECT_EQ(two->getZ(), 1000);
  EXPECT_EQ((std::vector<int>{two->textLabel->getZ(), two->cancelButton->getZ(),
                              two->okButton->getZ(), two->coinPlate->getZ()}),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(two->backgroundMask->getZ(), -10);
  EXPECT_EQ(two->coinPlate->node()->parent(), &director().hud());  // attached, far above
  EXPECT_LT(two->coinPlate->getPos().y, -1000);
  EXPECT_EQ(two->node()->parent(), nullptr);  // not shown yet
  auto one = std::make_shared<CommonDialog>("One", "OK");
  EXPECT_EQ(one->cancelButton, nullptr);
  EXPECT_EQ(one->coinPlate, nullptr);
  EXPECT_EQ((std::vector<int>{one->textLabel->getZ(), one->okButton->getZ()}),
            (std::vector<int>{1, 2}));
  // The OK button sits left of the centre beside cancel, alone in the middle.
  EXPECT_LT(two->okButton->getPos().x + two->okButton->getRect().x, two->cancelButton->getPos().x);
  // A button's position is its left edge relative to the dialog's centre: one 120 wide is centred
  // at x = -60, reaching from -60 to 60.
  EXPECT_DOUBLE_EQ(one->okButton->getPos().x, -one->okButton->getRect().x / 2);
  // The dialog was never shown, but its plate already hangs on the HUD, so dropping the pointer is
  // not left to do the cleanup.
  UIManager::removeWidgetPurge(*two);
}

TEST_F(CommonDialogTest, MaskAndFontsByDeviceAndLanguage) {
  struct Case {
    bool touch;
    const char* language;
    bool tiled;
    const char* messageFont;
    const char* buttonFont;
  } cases[] = {{false, "en", false, "berlin_sans_fb_demi_27.yaml", "showcard_30.yaml"},
               {true, "en", true, "berlin_sans_fb_demi_27.yaml", "showcard_30.yaml"},
               {false, "zh-Hant", false, "chinese_heiti.yaml", "chinese_heiti.yaml"}};
  for (const auto& c : cases) {
    device().set("touch", c.touch ? "1" : "0");
    device().set("language", c.language);
    // The constants are worked out again after the device values change and before the dialog is
    // built, so that each row's dialog is made under its own settings.
    initDisplayConstants();
    CommonDialog d("Hi", "OK", "Cancel");
    Sprite* mask = d.backgroundMask->sprite();
    EXPECT_EQ(mask->tiling(), c.tiled) << c.touch;
    EXPECT_EQ(mask->color(), (Color{0, 0, 0, 0.65f}));
    if (c.tiled) {
      EXPECT_EQ(mask->drawSize(), UDIM(1, 1));
    } else {
      // Stretched past every edge of the design screen, around the dialog's centre.
      const Vec2 size = mask->contentSize(), scale = d.backgroundMask->transform()->scale();
      const Vec2 at = d.backgroundMask->getPos();
      // The mask's position is its centre, so half the scaled size on either side gives the edges.
      // With x = 0 and a scaled width of 1100 the left edge is -550, beyond the screen's -512
      // (half of 1024); 384 is half of 768.
      EXPECT_LT(at.x - size.x * scale.x / 2, -512);
      EXPECT_GT(at.x + size.x * scale.x / 2, 512);
      EXPECT_LT(at.y - size.y * scale.y / 2, -384);
      EXPECT_GT(at.y + size.y * scale.y / 2, 384);
    }
    EXPECT_EQ(d.textLabel->textDrawer()->fontName(), c.messageFont) << c.language;
    EXPECT_EQ(d.okButton->label->textDrawer()->fontName(), c.buttonFont) << c.language;
    EXPECT_EQ(d.cancelButton->label->textDrawer()->fontName(), c.buttonFont) << c.language;
  }
}

TEST_F(CommonDialogTest, KeysDuringAndAfterThePopIn) {
  const size_t depth = keyHandlerDepth();
  auto d = open("Cancel");
  // go() lifts the dialog from its initial 1000 to 10000.
  EXPECT_EQ(d->getZ(), 10000);
  EXPECT_EQ(d->getPos(), (Vec2{512, 384}));
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  // Cancel is selected first when it exists, so Enter pressed straight after the pop-in would not
  // confirm; tests that want OK press Left first.
  EXPECT_EQ(d->currButton(), d->cancelButton.get());
  // Two updates leave the pop-in running and the twenty further down finish it, so the lock ends
  // somewhere between update 3 and update 22.
  steps(2);
  EXPECT_TRUE(d->movingLock());
  EXPECT_FALSE(d->okButton->isEnabled());
  keyUp(KEY_ENTER);  // during the pop-in: nothing
  EXPECT_TRUE(d->node());
  // The lock covers activation, not selection: the arrows move between the buttons even while
  // Enter is ignored.
  keyUp(KEY_LEFT);
  EXPECT_EQ(d->currButton(), d->okButton.get());
  keyUp(OUYA_KEY_RIGHT);
  keyUp(OUYA_KEY_LEFT);
  EXPECT_EQ(d->currButton(), d->okButton.get());
  steps(20);
  EXPECT_FALSE(d->movingLock());
  EXPECT_TRUE(d->okButton->isEnabled());
  key(EventType::KeyDown, KEY_ENTER);  // key-down does nothing
  EXPECT_TRUE(d->node());
  keyUp(OUYA_KEY_O);
  EXPECT_EQ(log, (std::vector<std::string>{"confirm"}));
  EXPECT_EQ(d->node(), nullptr);
  EXPECT_EQ(keyHandlerDepth(), depth);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"UI_click"}));
}

TEST_F(CommonDialogTest, BackCancelsOrActsAsOkWithoutCancel) {
  struct Case {
    bool withCancel;
    int key;
    const char* sound;
    size_t confirms;
  } cases[] = {{true, KEY_BACKSPACE, "UI_cancel", 0},
               {true, OUYA_KEY_A, "UI_cancel", 0},
               {false, KEY_BACKSPACE, "UI_click", 1},
               {false, KEY_ENTER, "UI_click", 1}};
  for (const auto& c : cases) {
    // All rows share one fixture, so the previous row's confirm and sound would otherwise be
    // counted again here.
    log.clear();
    audio().clearRecords();
    auto d = open(c.withCancel ? std::optional<std::string>("Cancel") : std::nullopt);
    steps(30);
    keyUp(KEY_RIGHT);  // nothing to move to without cancel
    if (!c.withCancel) {
      EXPECT_EQ(d->currButton(), d->okButton.get());
    }
    if (c.withCancel) keyUp(KEY_RIGHT);  // and back to cancel
    keyUp(c.key);
    EXPECT_EQ(log.size(), c.confirms) << c.key;
    EXPECT_EQ(sounds(), (std::vector<std::string>{c.sound})) << c.key;
    EXPECT_EQ(d->node(), nullptr);
  }
}

TEST_F(CommonDialogTest, AConfirmHandlerOpensASecondDialogAndTheStackComesBack) {
  const size_t depth = keyHandlerDepth();
  auto first = std::make_shared<CommonDialog>("Buy it?", "OK", "Cancel");
  // Declared outside the handler so that the second dialog outlives the callback that creates it.
  std::shared_ptr<CommonDialog> second;
  first->setConfirmHandler([&] {
    // The order matters because the second dialog pushes its own handler inside this callback.
    // With the first one already removed, the stack ends at depth + 1 and the top entry belongs to
    // the dialog on screen.
    EXPECT_EQ(keyHandlerDepth(), depth);  // the first one's handler is gone already
    second = std::make_shared<CommonDialog>("Not enough coins", "OK");
    second->go();
  });
  first->go();
  steps(30);
  // Moves from cancel, the initial choice, to OK; Enter would otherwise cancel and the second
  // dialog would never open.
  keyUp(KEY_LEFT);
  keyUp(KEY_ENTER);
  EXPECT_EQ(first->node(), nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  steps(30);
  keyUp(KEY_ENTER);  // the second one has the keys: OK without a handler closes it
  EXPECT_EQ(second->node(), nullptr);
  EXPECT_EQ(keyHandlerDepth(), depth);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"UI_click", "UI_click"}));
}

TEST_F(CommonDialogTest, PointerEventsStopAtTheDialog) {
  auto below = std::make_shared<Button>(std::nullopt, BLANK_BUTTON_PICTURE);
  int belowClicks = 0;
  below->clickHandler = [&] { ++belowClicks; };
  UIManager::addWidget(below);
  auto d = open("Cancel");
  steps(30);
  // Drops what was routed while the dialog opened, so that anything found later is an event that
  // got past it.
  routed.clear();
  for (Vec2 at : {Vec2{100, 100}, Vec2{512, 200}, Vec2{1000, 700}}) {
    send(EventType::MouseButtonDown, at.x, at.y);
    send(EventType::MouseButtonUp, at.x, at.y);
    send(EventType::TouchBegin, at.x, at.y);
  }
  EXPECT_TRUE(routed.empty());
  EXPECT_EQ(belowClicks, 0);
  EXPECT_TRUE(d->node());
  // A click on OK closes it.
  const Vec2 ok = d->okButton->node()->worldPosition();
  send(EventType::MouseButtonDown, ok.x + 20, ok.y + 20);
  send(EventType::MouseButtonUp, ok.x + 20, ok.y + 20);
  EXPECT_EQ(log, (std::vector<std::string>{"confirm"}));
  EXPECT_EQ(d->node(), nullptr);
}

TEST_F(CommonDialogTest, ClosingEndsEveryRunningActionAToastIncluded) {
  device().set("touch", "1");
  auto toast = std::make_shared<AchievementWidget>("ingame_1005", 100);
  toast->go();
  auto d = open(std::nullopt);
  // Long enough for the pop-in to end while the toast is still queued; the assertion makes sure
  // there is something left for the closing to end.
  steps(40);
  ASSERT_EQ(AchievementWidget::popupQueue().size(), 1u);
  keyUp(KEY_ENTER);
  EXPECT_TRUE(AchievementWidget::popupQueue().empty());
  EXPECT_EQ(toast->node(), nullptr);
}

TEST_F(CommonDialogTest, TheCoinPlateComesToTheTopEdgeCentredOnAnyDesignWidth) {
  updateCoinCount(250);
  // The empty entry leaves the aspect untouched. For the other, 768 * 1.7777777 gives about 1365.
  for (const char* aspect : {"", "1.7777777"}) {  // 1024 x 768, then 16:9 (1365 wide)
    if (*aspect) device().set("hudAspect", aspect);
    initDisplayConstants();
    const double width = displayConstants().FAKE_SCREEN_WIDTH;
    auto d = open("Cancel", true);
    // The plate is on the HUD beside the dialog, not inside it, so it needs a z of its own above
    // the dialog's 10000.
    EXPECT_EQ(d->coinPlate->getZ(), 20000);
    EXPECT_EQ(d->coinPlate->label->getCaption(), " x 250");
    steps(30);
    const Vec2 at = d->coinPlate->getPos();
    // The position is the plate's left edge: on a screen 1024 wide, a plate 200 wide has to stop
    // at 412, since 412 + 100 = 512.
    EXPECT_DOUBLE_EQ(at.x + d->coinPlate->getRect().x / 2, width / 2) << width;
    EXPECT_DOUBLE_EQ(at.y, 0);
    // A handle turns empty when its node is destroyed, so it can be tested after the plate is
    // gone; the step below gives the removal an update to complete.
    Handle<Node> plate = d->coinPlate->node();
    keyUp(KEY_BACKSPACE);
    steps(1);
    EXPECT_FALSE(plate);  // it goes with the dialog
  }
}

TEST_F(CommonDialogTest, PurgedByItsScreenItTakesItsKeyHandlerAlong) {
  const size_t depth = keyHandlerDepth();
  auto d = open("Cancel");
  steps(30);
  // This way out passes through neither OK nor cancel. A handler left on the stack would keep
  // taking keys for a dialog that is no longer there.
  UIManager::removeWidgetPurge(*d);  // the screen below closes (a level reload)
  EXPECT_EQ(keyHandlerDepth(), depth);
}

}  // namespace
}  // namespace quop::testing
