// The widget base, the widget manager and the menu-state stack: attaching under the HUD,
// lifting brackets, removal that keeps a widget, purging that frees each node once, the
// focus cursor's z order, and the stack's callbacks in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::testing {
namespace {

constexpr const char* kBlank = "UI/common/common_blank_button.yaml";
constexpr const char* kSfx = "UI/title/title_button_sfx.yaml";

using WidgetManagerTest = UiTest;

// Each script attaches widgets in order ('L' a label preset to z 7, 'B' a button), with 'b'
// and 'e' for lift_z_order_begin and _end; the z orders of the attached widgets follow.
TEST_F(WidgetManagerTest, LiftingBracketsNumberWhatIsAttachedInside) {
  struct Case {
    const char* script;
    std::vector<int> z;
  } cases[] = {
      {"bLLLeL", {1, 2, 3, 7}},  // one bracket, then a widget that keeps its own z
      {"bLbLL", {1, 1, 2}},      // a begin inside restarts the count
      {"bLbLeL", {1, 1, 7}},     // an inner end stops lifting for the rest of the outer one
      {"bBLe", {2, 3}},          // the button's cursor took number 1
      {"LL", {7, 7}},
  };
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<UIWidget>> made;
    for (const char* p = c.script; *p; ++p) {
      if (*p == 'b') UIManager::lift_z_order_begin();
      if (*p == 'e') UIManager::lift_z_order_end();
      if (*p == 'L' || *p == 'B') {
        std::shared_ptr<UIWidget> w;
        if (*p == 'L') w = std::make_shared<Label>("x");
        if (*p == 'B') w = std::make_shared<Button>(std::nullopt, kBlank);
        if (*p == 'L') w->setZ(7);
        UIManager::addWidget(w);
        made.push_back(w);
      }
    }
    UIManager::lift_z_order_end();
    std::vector<int> z;
    for (auto& w : made) z.push_back(w->getZ());
    EXPECT_EQ(z, c.z) << c.script;
    for (auto& w : made) UIManager::removeWidgetPurge(*w);
  }
}

TEST_F(WidgetManagerTest, RemovedWidgetLivesOnAndComesBackWithItsParts) {
  auto button = std::make_shared<Button>(std::nullopt, kBlank);
  UIManager::addWidget(button);
  EXPECT_EQ(button->node()->parent(), &director().hud());
  EXPECT_TRUE(UIManager::hasWidget(*button));
  EXPECT_EQ(UIManager::registeredWidget(button->node()), button);
  button->enable(false);

  UIManager::removeWidget(*button);
  EXPECT_FALSE(UIManager::hasWidget(*button));
  EXPECT_EQ(UIManager::registeredWidget(button->node()), nullptr);
  ASSERT_NE(button->node(), nullptr);
  steps(2);  // nothing of it is freed at the end of the step
  ASSERT_NE(button->node(), nullptr);
  ASSERT_NE(button->cursor->node(), nullptr);

  Node* parent = director().hud().addChild(Node::create("screen"));
  UIManager::addWidget(button, parent);
  EXPECT_TRUE(UIManager::hasWidget(*button, parent));
  EXPECT_FALSE(UIManager::hasWidget(*button));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->cursor->node()->parent(), button->node());
}

// A screen record: a root node with parts attached through the manager, which its cleanup
// purges before the root goes.
struct Screen : UIRecord {
  std::shared_ptr<TextButton> ok;
  std::shared_ptr<Checkbox> sound;
  std::shared_ptr<AnimationWidget> picture;
  Screen() {
    ok = std::make_shared<TextButton>(kBlank,
                                      std::make_shared<CustomFontLabel>("OK", "showcard_30.yaml"));
    sound = std::make_shared<Checkbox>("Sound", kSfx);
    picture = std::make_shared<AnimationWidget>(std::nullopt, "UI/common/trophy.yaml");
    UIManager::addWidget(ok, node());
    UIManager::addWidget(sound, node());
    UIManager::addWidget(picture, node());
  }
  void cleanup() override {
    if (!node()) return;
    UIManager::removeWidgetPurge(*ok, node());
    UIManager::removeWidgetPurge(*sound, node());
    UIManager::removeWidgetPurge(*picture, node());
    UIRecord::cleanup();
  }
};

TEST_F(WidgetManagerTest, PurgingAScreenFreesEachPartOnce) {
  const size_t before = UIManager::registeredCount();
  auto screen = std::make_shared<Screen>();
  UIManager::addWidget(screen);
  std::vector<Handle<Node>> nodes{screen->node(),
                                  screen->ok->node(),
                                  screen->ok->label->node(),
                                  screen->ok->cursor->node(),
                                  screen->sound->node(),
                                  screen->sound->label->node(),
                                  screen->picture->node()};
  // The root, three parts, the text button's label and the two cursors (the check box's
  // caption hangs directly under it).
  EXPECT_EQ(UIManager::registeredCount(), before + 7);

  UIManager::removeWidgetPurge(*screen);
  EXPECT_EQ(screen->node(), nullptr);
  EXPECT_EQ(screen->ok->node(), nullptr);
  EXPECT_EQ(UIManager::registeredCount(), before);
  EXPECT_EQ(director().hud().childCount(), 0u);
  screen->cleanup();  // a second cleanup does nothing
  steps(1);
  for (auto& n : nodes) EXPECT_FALSE(n) << "a node outlived its purge";
}

TEST_F(WidgetManagerTest, NodeFreedWithItsSubtreeLeavesNoEntry) {
  auto screen = std::make_shared<Screen>();
  UIManager::addWidget(screen);
  const size_t withParts = UIManager::registeredCount();
  // The root is freed without purging its parts: their entries go with their nodes.
  UIManager::removeWidget(*screen);
  screen->UIRecord::cleanup();
  steps(1);
  EXPECT_EQ(screen->ok->node(), nullptr);
  EXPECT_EQ(UIManager::registeredCount(), withParts - 7);
  auto fresh = std::make_shared<Label>("fresh");
  UIManager::addWidget(fresh);
  EXPECT_EQ(UIManager::registeredWidget(fresh->node()), fresh);
  screen->ok->cleanup();  // its node is gone: nothing to do
}

TEST_F(WidgetManagerTest, CursorRisesAboveEverythingUnderTheWidget) {
  auto button = std::make_shared<Button>(std::nullopt, kBlank);
  UIManager::addWidget(button);
  auto low = std::make_shared<Label>("low");
  low->setZ(-4);
  UIManager::addWidget(low, button->node());
  button->cursor->setZ(-9);
  EXPECT_EQ(button->getMaxZ(), 0);  // every node below is under 0

  auto deep = std::make_shared<Label>("deep");
  deep->setZ(12);
  UIManager::addWidget(deep, low->node());  // two levels down
  EXPECT_EQ(button->getMaxZ(), 12);
  button->showCursor(true);
  EXPECT_EQ(button->cursor->getZ(), 13);
  button->showCursor(true);
  button->showCursor(true);
  EXPECT_EQ(button->cursor->getZ(), 15);  // the cursor's own z counts: one more each call

  auto plain = std::make_shared<Label>("no cursor");
  plain->showCursor(true);  // nothing without a cursor
  plain->setCursorOffset(0.5, 0.5);
  EXPECT_EQ(plain->cursor, nullptr);
}

TEST_F(WidgetManagerTest, PressTogglesACheckBoxAndClicksOthers) {
  auto box = std::make_shared<Checkbox>(std::nullopt, kSfx);
  std::vector<bool> states;
  box->clickHandler = [&](bool on) { states.push_back(on); };
  box->press();
  box->press();
  EXPECT_EQ(states, (std::vector<bool>{true, false}));

  auto button = std::make_shared<Button>(std::nullopt, kBlank);
  button->press();  // no handler: nothing
  int clicks = 0;
  button->clickHandler = [&] { ++clicks; };
  button->press();
  EXPECT_EQ(clicks, 1);
  Label label("text");
  label.press();
}

TEST_F(WidgetManagerTest, MenuStateStackCallsInOrder) {
  std::vector<std::string> log;
  auto cb = [&log](std::string what) {
    return [&log, what](std::optional<int> other) {
      log.push_back(what + ":" + (other ? std::to_string(*other) : "-"));
    };
  };
  UIStack::push(MS_TITLE, cb("A.pushed"), cb("A.poped"), cb("A.gainTop"), cb("A.lostTop"));
  UIStack::push(MS_SHOP, cb("B.pushed"), cb("B.poped"), cb("B.gainTop"), cb("B.lostTop"));
  EXPECT_EQ(UIStack::getTop(), MS_SHOP);
  UIStack::pop();
  UIStack::pop();
  EXPECT_EQ(log, (std::vector<std::string>{"A.pushed:-", "A.lostTop:4", "B.pushed:1", "B.poped:1",
                                           "A.gainTop:4", "A.poped:-"}));
  LogCapture capture;
  UIStack::pop();
  EXPECT_EQ(UIStack::getTop(), std::nullopt);
  EXPECT_EQ(capture.count("empty menu-state stack"), 2u);
}

}  // namespace
}  // namespace quop::testing
