// The key-handler stack: the controller takes every key event and hands it to the handler on
// top; handlers come off by their tokens wherever they lie; pointer events pass it; start-up
// installs it on devices without touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants.h"
#include "core/display.h"
#include "core/startup.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "tests/ui/ui_fixture.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_setup.h"

namespace quop::testing {
namespace {

class KeyHandlerStackTest : public UiTest {
 protected:
  KeyEventCallback logger(const std::string& name) {
    return [this, name](const Event& e) { log.push_back(name + ":" + std::to_string(e.keycode)); };
  }
  std::vector<std::string> log;
};

TEST_F(KeyHandlerStackTest, KeysGoToTheTopHandlerAndTokensRemoveTheirOwn) {
  LogCapture capture;
  InitialController();
  EXPECT_TRUE(capture.contains("[Ouya Controller Initial]..."));
  KeyHandlerToken a = SetEventCallback(logger("A"));
  KeyHandlerToken b = SetEventCallback(logger("B"));
  key(EventType::KeyDown, OUYA_KEY_O);
  EXPECT_TRUE(RemoveEventCallback(a));   // A lies under B: B keeps the keys
  EXPECT_FALSE(RemoveEventCallback(a));  // a second removal does nothing
  key(EventType::KeyUp, OUYA_KEY_O);
  EXPECT_EQ(keyHandlerDepth(), 1u);
  CleanMenuItem();  // pops B, whoever pushed it
  EXPECT_TRUE(capture.contains("[CleanMenuItem]"));
  EXPECT_FALSE(RemoveEventCallback(b));
  key(EventType::KeyDown, OUYA_KEY_A);  // nobody: dropped, still claimed
  CleanMenuItem();                      // on an empty stack: only the log line
  EXPECT_EQ(capture.count("[CleanMenuItem]"), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"B:120", "B:120"}));
  EXPECT_TRUE(routed.empty()) << "a key passed the controller";
}

TEST_F(KeyHandlerStackTest, AHandlerMayRemoveItselfAndPushAnotherWhileItRuns) {
  InitialController();
  KeyHandlerToken base = SetEventCallback(logger("screen"));
  KeyHandlerToken first;
  first = SetEventCallback([&](const Event& e) {
    log.push_back("dialog:" + std::to_string(e.keycode));
    RemoveEventCallback(first);
    SetEventCallback(logger("second dialog"));
  });
  key(EventType::KeyUp, KEY_ENTER);
  key(EventType::KeyUp, KEY_ENTER);
  CleanMenuItem();
  key(EventType::KeyUp, KEY_ENTER);
  EXPECT_EQ(log, (std::vector<std::string>{"dialog:67", "second dialog:67", "screen:67"}));
  EXPECT_TRUE(RemoveEventCallback(base));
}

TEST_F(KeyHandlerStackTest, ControllerTakesKeysWhateverThePointerAndLetsPointersPass) {
  EXPECT_EQ(GetOuyaController(), nullptr);
  InitialController();
  InitialController();  // a second call changes nothing
  auto controller = GetOuyaController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->node()->parent(), &director().hud());
  EXPECT_EQ(director().hud().childCount(), 1u);
  EXPECT_EQ(controller->getPos(), (Vec2{0, 0}));
  ASSERT_NE(controller->userScript(), nullptr);
  EXPECT_EQ(controller->userScript()->type(), GENERIC_USERSCRIPT_TYPE);
  EXPECT_TRUE(controller->activite);
  const DisplayConstants& d = displayConstants();
  EXPECT_EQ(controller->input()->width, d.FAKE_SCREEN_WIDTH);
  EXPECT_EQ(controller->input()->height, d.FAKE_SCREEN_HEIGHT);

  SetEventCallback(logger("top"));
  Event far;
  far.type = EventType::KeyDown;
  far.keycode = KEY_SPACE;
  far.x = 5000;  // a key event carries no meaningful pointer position
  director().dispatchEvent(far);
  send(EventType::MouseButtonDown, 300, 300);
  send(EventType::TouchEnd, 300, 300);
  EXPECT_EQ(log, (std::vector<std::string>{"top:75"}));
  EXPECT_EQ(routed, (std::vector<EventType>{EventType::MouseButtonDown, EventType::TouchEnd}));
}

TEST_F(KeyHandlerStackTest, StartupInstallsItOnlyWhereKeysDriveTheScreens) {
  struct Case {
    bool touch, android, installed;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    resetEngine();
    ASSERT_TRUE(mountDataFolder(uiDataTree()));
    device().set("headless", "1");
    device().set("touch", c.touch ? "1" : "0");
    device().set("android", c.android ? "1" : "0");
    runStartup({{"ui", setupUi}});
    EXPECT_EQ(GetOuyaController() != nullptr, c.installed) << c.touch << c.android;
  }
}

}  // namespace
}  // namespace quop::testing
