// Buttons, check boxes and animation widgets under the pointer: which events they claim,
// when they click, what a release dragged off them does, the repeat of a held button, and
// the text, multi-state and menu buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/labels.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Sends pointer events at buttons, check boxes and animation widgets and checks what they claim,
// when they click and which frame they show. A widget is first added to UIManager; send() then
// delivers an event at a screen point, and what no widget claims shows up in the fixture's routed
// list. Handlers count clicks or log names, so the order of calls can be compared too. Purging a
// widget takes it out of the UI, but the checks that its nodes are freed come one step later.
constexpr const char* kBlank = "UI/common/common_blank_button.yaml";  // 220 x 76
constexpr const char* kSfx = "UI/title/title_button_sfx.yaml";        // 72 x 72
constexpr const char* kTrophy = "UI/common/trophy.yaml";              // 72 x 72

using ButtonsTest = UiTest;

// A missing source or one with no current frame gives an empty name instead of a lookup with a bad
// index.
std::string frameOf(BitmapSource* s) {
  return s && s->currentFrame() >= 0 ? s->frameName(s->currentFrame()) : "";
}

enum class Kind { Button, Checkbox, Animation };
enum class Answer { None, True, Nothing };  // no handler, a handler giving true, one giving nothing

// One press and one release on a widget, with what should come of them. The two passes fields are
// true when the event went unclaimed. The rows show the difference between kinds: an animation
// widget lets the press through and claims the release only when its handler gives true, while a
// check box claims both. A button lets a mouse release through when its handler gives nothing, but
// claims a touch release in the same case.
struct ClaimCase {
  const char* name;
  Kind kind;
  bool touch;
  bool enabled;
  Answer answer;
  bool dragOff;  // released far away from the widget
  int clicks;
  bool pressPasses, releasePasses;  // reached the router
  const char* frameAfter;           // "" for the animation widget
};

TEST_F(ButtonsTest, ClaimsAndClicksByKindInputAndState) {
  const ClaimCase cases[] = {
      {"button click, true", Kind::Button, false, true, Answer::True, false, 1, false, false,
       "normal"},
      {"button click, nothing", Kind::Button, false, true, Answer::Nothing, false, 1, false, true,
       "normal"},
      {"button without handler", Kind::Button, false, true, Answer::None, false, 0, false, false,
       "normal"},
      {"button disabled", Kind::Button, false, false, Answer::True, false, 0, false, false,
       "disabled"},
      {"button touch, nothing", Kind::Button, true, true, Answer::Nothing, false, 1, false, false,
       "normal"},
      {"button touch disabled", Kind::Button, true, false, Answer::True, false, 0, false, false,
       "disabled"},
      {"button dragged off", Kind::Button, false, true, Answer::True, true, 0, false, false,
       "normal"},
      {"button touch dragged off", Kind::Button, true, true, Answer::True, true, 0, false, false,
       "normal"},
      {"check box click", Kind::Checkbox, false, true, Answer::Nothing, false, 1, false, false,
       "checked_normal"},
      {"check box touch", Kind::Checkbox, true, true, Answer::Nothing, false, 1, false, false,
       "checked_normal"},
      {"check box disabled", Kind::Checkbox, false, false, Answer::Nothing, false, 0, false, false,
       "disabled"},
      {"check box dragged off", Kind::Checkbox, false, true, Answer::Nothing, true, 0, false, false,
       "unchecked_normal"},
      {"animation without handler", Kind::Animation, false, true, Answer::None, false, 0, true,
       true, ""},
      {"animation, true", Kind::Animation, false, true, Answer::True, false, 1, true, false, ""},
      {"animation, nothing", Kind::Animation, false, true, Answer::Nothing, false, 1, true, true,
       ""},
      {"animation touch, true", Kind::Animation, true, true, Answer::True, false, 1, true, false,
       ""},
      {"animation dragged off", Kind::Animation, false, true, Answer::True, true, 0, true, true,
       ""},
      {"animation disabled (hidden)", Kind::Animation, false, false, Answer::True, false, 0, true,
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    std::shared_ptr<UIWidget> w;
    BitmapSource* source = nullptr;
    // The return type is written out because the three returns have different types: a function
    // giving bool, one giving nothing, and null. Both captures are references to this round of the
    // loop, so the widget has to be purged before the round ends.
    auto handler = [&c, &clicks]() -> ClickHandler {
      if (c.answer == Answer::True) return [&clicks] { return ++clicks > 0; };
      if (c.answer == Answer::Nothing) return [&clicks] { ++clicks; };
      return nullptr;
    };
    if (c.kind == Kind::Button) {
      auto b = std::make_shared<Button>(std::nullopt, kBlank);
      b->clickHandler = handler();
      source = b->bitmapSource();
      w = b;
    } else if (c.kind == Kind::Checkbox) {
      auto b = std::make_shared<Checkbox>(std::nullopt, kSfx);
      // A check box handler is told the new state and gives no answer, so the answer field plays
      // no part in these rows.
      b->clickHandler = [&clicks](bool) { ++clicks; };
      source = b->bitmapSource();
      w = b;
    } else {
      auto a = std::make_shared<AnimationWidget>(std::nullopt, kTrophy);
      a->clickHandler = handler();
      w = a;
    }
    UIManager::addWidget(w);
    // The button and the check box anchor at their left-top corner, the picture at its centre.
    w->setPos(c.kind == Kind::Animation ? Vec2{200, 200} : Vec2{164, 164});
    w->enable(c.enabled);
    const EventType down = c.touch ? EventType::TouchBegin : EventType::MouseButtonDown;
    const EventType up = c.touch ? EventType::TouchEnd : EventType::MouseButtonUp;
    routed.clear();
    // The point lies 36 pixels in from the corner at (164, 164): the middle of the 72 x 72 check
    // box and well inside the 220 x 76 button.
    send(down, 200, 200);
    EXPECT_EQ(!routed.empty(), c.pressPasses);
    // Cleared between press and release so that each check sees its own event alone.
    routed.clear();
    if (c.dragOff)
      send(up, 900, 700);
    else
      send(up, 200, 200);
    EXPECT_EQ(!routed.empty(), c.releasePasses);
    // A release over it later, with no press of its own, clicks nothing.
    send(up, 200, 200);
    // Counted after the extra release, so a press that was not forgotten would show up here as one
    // click too many.
    EXPECT_EQ(clicks, c.clicks);
    if (source) {
      EXPECT_EQ(frameOf(source), c.frameAfter);
    }
    // All cases use the same spot on the screen, so a widget left behind could claim the events of
    // the next one.
    UIManager::removeWidgetPurge(*w);
    steps(1);
  }
}

TEST_F(ButtonsTest, DisabledWithoutItsFrameIsInvisibleButSwallowsInput) {
  // There is no "disabled" frame in this picture, which is what makes the button turn transparent
  // below instead of changing its frame.
  writePicture("plain", 100, 40, {"normal", "pushed", "cursor"});
  auto b = std::make_shared<Button>(std::nullopt, "uitest/plain.yaml");
  UIManager::addWidget(b);
  EXPECT_EQ(b->getRect(), (Vec2{100, 40}));
  b->enable(false);
  EXPECT_EQ(b->sprite()->alpha(), 0);
  send(EventType::MouseButtonDown, 50, 20);
  send(EventType::TouchBegin, 50, 20);
  EXPECT_TRUE(routed.empty());
  b->enable(true);
  EXPECT_EQ(b->sprite()->alpha(), 1);
  EXPECT_EQ(frameOf(b->bitmapSource()), "normal");
  // The input area grows about the middle of the picture: 100 x 40 becomes 200 x 80, so it starts
  // 50 further left and 20 higher, at (-50, -20).
  b->setRectProportional(2);
  EventReceiver* r = b->input();
  EXPECT_EQ((std::vector<double>{r->x, r->y, r->width, r->height}),
            (std::vector<double>{-50, -20, 200, 80}));
}

// A step is a sixtieth of a second. Repeats start with step 61 and the release adds one click of
// its own: 61 steps give 1 + 1 = 2, and 120 steps give 60 + 1 = 61. Up to 60 steps there is the
// release's click alone.
TEST_F(ButtonsTest, HeldRepeatingButtonClicksEveryUpdateAfterASecond) {
  struct Case {
    int heldSteps;
    int clicks;
  } cases[] = {{54, 1}, {60, 1}, {61, 2}, {120, 61}};  // 0.9 s, 1 s, just past it, 2 s
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heldSteps);
    auto b = std::make_shared<Button>(std::nullopt, kBlank, true);
    int clicks = 0;
    b->clickHandler = [&clicks] { ++clicks; };
    UIManager::addWidget(b);
    send(EventType::MouseButtonDown, 10, 10);
    ASSERT_NE(b->repeater(), nullptr);
    steps(c.heldSteps);
    send(EventType::MouseButtonUp, 10, 10);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(b->repeater(), nullptr);
    // Longer than the one-second wait, so a repeater that was merely started afresh would be
    // noticed as well.
    steps(70);  // the repeater is gone: no more clicks
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(b->gameObject()->userComponents().size(), 0u);
    UIManager::removeWidgetPurge(*b);
  }
}

TEST_F(ButtonsTest, LosingTheFocusStopsTheRepeatWithoutAClick) {
  auto b = std::make_shared<Button>(std::nullopt, kBlank, true);
  int clicks = 0;
  b->clickHandler = [&clicks] { ++clicks; };
  UIManager::addWidget(b);
  send(EventType::MouseButtonDown, 10, 10);
  steps(90);
  const int held = clicks;
  // 90 steps less the first 60 leave 30 repeats, with no release yet to add another.
  EXPECT_EQ(held, 30);
  send(EventType::MouseButtonDown, 900, 700);  // a press elsewhere takes the focus
  // A repeater still running would add 30 clicks in this time. The release that follows is over
  // the button, but its press was dropped with the focus, so it adds none.
  steps(30);
  send(EventType::MouseButtonUp, 10, 10);
  EXPECT_EQ(clicks, held);
  EXPECT_EQ(frameOf(b->bitmapSource()), "normal");
}

TEST_F(ButtonsTest, EnterAndLeaveOnlyWithoutTouch) {
  for (bool touch : {false, true}) {
    device().set("touch", touch ? "1" : "0");
    auto b = std::make_shared<Button>(std::nullopt, kBlank);
    std::vector<std::string> log;
    b->enterHandler = [&] { log.push_back("enter"); };
    b->leaveHandler = [&] { log.push_back("leave"); };
    b->enable(false);  // called whether enabled or not
    UIManager::addWidget(b);
    send(EventType::MouseAxes, 10, 10);
    send(EventType::MouseAxes, 900, 700);
    const std::vector<std::string> both{"enter", "leave"};
    // The same two moves, onto the button and off it, are sent in both rounds; with the touch
    // setting on, neither handler runs.
    EXPECT_EQ(log, touch ? std::vector<std::string>() : both);
    UIManager::removeWidgetPurge(*b);
  }
}

TEST_F(ButtonsTest, TextButtonCentresItsLabelAboveThePicture) {
  auto label = std::make_shared<CustomFontLabel>("OK", "showcard_30.yaml");
  const Vec2 text = label->getRect();
  auto b = std::make_shared<TextButton>(kBlank, label);
  EXPECT_EQ(label->node()->parent(), b->node());
  EXPECT_EQ(label->getZ(), 1);
  // The label is centred through its drawer's offset, half of what the text leaves free: a text 40
  // wide would start at (220 - 40) / 2 = 90.
  EXPECT_EQ(label->textDrawer()->offset(), (Vec2{(220 - text.x) / 2, (76 - text.y) / 2}));
  Handle<Node> labelNode = label->node();
  UIManager::addWidget(b);
  UIManager::removeWidgetPurge(*b);
  // The test still holds the label itself, so this shows that purging the button also unregisters
  // its label, whoever else keeps it.
  EXPECT_EQ(UIManager::registeredWidget(labelNode.get()), nullptr);
  steps(1);
  EXPECT_FALSE(labelNode);
}

TEST_F(ButtonsTest, MultiStateButtonStepsThroughItsEntries) {
  std::vector<std::string> log;
  std::vector<MultiStateButton::Entry> entries;
  const char* names[] = {"grid", "angle", "snap", "free"};
  // The name is captured by value because n changes with each round, while the log outlives the
  // button and can be a reference. All entries share one picture, so the log is what tells them
  // apart.
  for (const char* n : names) entries.push_back({kBlank, [&log, n] { log.push_back(n); }});
  auto m = std::make_shared<MultiStateButton>(std::nullopt, entries);
  UIManager::addWidget(m);
  for (int i = 0; i < 4; ++i) {
    // Only the current entry's button hangs under the widget. The click runs that entry's handler
    // and then moves on, the fourth one back to index 0.
    ASSERT_EQ(m->node()->childCount(), 1u);
    EXPECT_EQ(m->node()->child(0), m->buttonSet()[static_cast<size_t>(i)]->node());
    send(EventType::MouseButtonDown, 10, 10);
    send(EventType::MouseButtonUp, 10, 10);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"grid", "angle", "snap", "free"}));
  EXPECT_EQ(m->index(), 0);
  // States wrap in both directions: 5 becomes 5 - 4 = 1, and -1 becomes 3. A bare % would leave -1
  // negative in C++. Setting a state runs no handler, so the log stays at four.
  m->setState(5);
  EXPECT_EQ(m->index(), 1);
  EXPECT_EQ(m->node()->child(0), m->buttonSet()[1]->node());
  m->setState(-1);
  EXPECT_EQ(m->index(), 3);
  EXPECT_EQ(log.size(), 4u);
  // The handles are taken before the purge, since they are how the test can see afterwards that a
  // node is gone.
  std::vector<Handle<Node>> nodes;
  for (auto& b : m->buttonSet()) nodes.emplace_back(b->node());
  UIManager::removeWidgetPurge(*m);
  steps(1);
  for (auto& n : nodes) EXPECT_FALSE(n);  // shown or not, each entry is freed
}

TEST_F(ButtonsTest, MenuButtonClicksOnAReleaseOverItWhereverThePressBegan) {
  writePicture("menu", 80, 30, {"normal", "pushed"});
  auto m = std::make_shared<MenuButton>(std::nullopt, "uitest/menu.yaml");
  int clicks = 0;
  m->clickHandler = [&] { ++clicks; };
  UIManager::addWidget(m);
  m->setPos(100, 100);
  EXPECT_EQ(m->getRect(), (Vec2{80, 30}));
  send(EventType::MouseButtonDown, 500, 500);
  send(EventType::MouseButtonUp, 110, 105);  // centred: (60..140, 85..115)
  EXPECT_EQ(clicks, 1);
  // A pointer move with its button field set shows the pushed frame as it comes over the widget,
  // again with no press on the widget itself. The event is built by hand to set that field.
  Event enter = pointer(EventType::MouseAxes, 100, 100);
  enter.button = 2;
  director().dispatchEvent(enter);
  EXPECT_EQ(frameOf(m->bitmapSource()), "pushed");
}

TEST_F(ButtonsTest, CheckBoxStateThroughSetChecked) {
  auto box = std::make_shared<Checkbox>(std::nullopt, kSfx);
  EXPECT_EQ(box->label, nullptr);
  std::vector<bool> calls;
  // The box is captured by reference: a copy of the shared pointer inside its own handler would
  // keep the box alive for good. The call back into setChecked has to be ignored, or each call
  // would flip the state and call the handler again without end.
  box->clickHandler = [&](bool on) {
    calls.push_back(on);
    box->setChecked(!on);  // ignored while the first call runs
  };
  // Any number other than 0 counts as checked, not just 1.
  box->setChecked(2);
  EXPECT_TRUE(box->checked());
  box->setChecked(0);
  EXPECT_FALSE(box->checked());
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(frameOf(box->bitmapSource()), "unchecked_normal");

  auto captioned = std::make_shared<Checkbox>("Music", kSfx);
  ASSERT_NE(captioned->label, nullptr);
  EXPECT_EQ(captioned->label->node()->parent(), captioned->node());
  // The caption starts at the right edge of the 72 wide picture, level with its top.
  EXPECT_EQ(captioned->label->getPos(), (Vec2{72, 0}));
  EXPECT_EQ(captioned->label->textDrawer()->color(), LABEL_RED);
}

}  // namespace
}  // namespace quop::testing
