// The text-entry dialog: what typing does to its text, the focus, the caret's blink, the
// pop-in and what its buttons and its mask do with the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/input_widget.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Opens a text-entry dialog on a prompt, focuses the field with a click, types through simulated
// key events and compares the drawn text with what OK hands over. open() returns only after the
// pop-in, since the buttons stay disabled until then. Typing counts only while the field has the
// focus: a click in the field gives it, and a click elsewhere or a press on a button takes it
// away. The click helpers work from the dialog's or the button's own position on screen, so the
// tests need no fixed coordinates for them.
class InputWidgetTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AudioManager::load("data/sfx/menu_010_wood.wav", "UI_click");
    AudioManager::load("data/sfx/menu_001.wav", "UI_cancel");
    InitialController();  // the key-handler stack's receiver takes every key after the field
  }
  std::shared_ptr<InputWidget> open(const std::string& prompt = "Player") {
    auto w = std::make_shared<InputWidget>(prompt);
    // The handler is stored in the widget, so it captures a plain pointer; a shared one would make
    // the widget own itself and never be freed.
    w->setConfirmHandler([this, raw = w.get()] { confirmed.push_back(raw->getContent()); });
    w->go();
    steps(30);  // past the pop-in
    return w;
  }
  // A click at a point of the dialog's node (it stands at the screen's centre).
  static void clickAt(const InputWidget& w, Vec2 local) {
    // Local points count from the dialog's centre, so (0, 0) is (512, 384) on the screen.
    const Vec2 at = w.node()->worldPosition() + local;
    send(EventType::MouseButtonDown, at.x, at.y);
    send(EventType::MouseButtonUp, at.x, at.y);
  }
  static Vec2 inField(const InputWidget& w) {
    // A point 20 inside the background's left edge at mid height: with a background 400 wide, x is
    // -180.
    const Vec2 bg = w.backgroundSize();
    return {-bg.x / 2 + 20, 0};
  }
  static void clickButton(const InputWidget& w, const Button& b) {
    // The node's position is the button's top left corner, so half its size leads to the middle.
    const Vec2 at = b.node()->worldPosition() + b.getRect() * 0.5;
    send(EventType::MouseButtonDown, at.x, at.y);
    send(EventType::MouseButtonUp, at.x, at.y);
    (void)w;
  }
  // What the keyboard sends for one key: down, its character, up.
  static void type(int keycode, int unicode) {
    key(EventType::KeyDown, keycode);
    // The two values have separate roles: the key code decides whether the field accepts the key,
    // and the character is what gets added. That is why a digit from the keypad is ignored while a
    // Chinese character sent with a letter's key code is taken.
    key(EventType::KeyChar, keycode, unicode);
    key(EventType::KeyUp, keycode);
  }
  static void typeText(const std::string& ascii) {
    for (char c : ascii) {
      int code = 0;
      // Small and capital letters share a key code, 'b' and 'B' both giving KEY_A + 1; only the
      // character sent along tells them apart, so no Shift key is needed.
      if (c >= 'a' && c <= 'z') code = KEY_A + (c - 'a');
      if (c >= 'A' && c <= 'Z') code = KEY_A + (c - 'A');
      if (c >= '0' && c <= '9') code = KEY_0 + (c - '0');
      if (c == ' ') code = KEY_SPACE;
      if (c == '-') code = KEY_MINUS;
      type(code, static_cast<unsigned char>(c));
    }
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (auto& r : audio().records(AudioRecord::Kind::PlayEffect)) out.push_back(r.name);
    return out;
  }
  std::vector<std::string> confirmed;
};

// Each row: what happens after the dialog opens on the prompt "Tom", and the text OK gives.
struct TypingCase {
  const char* name;
  // May be empty, for the row in which nothing happens before OK.
  std::function<void(InputWidgetTest&, InputWidget&)> act;
  std::string content;
};

TEST_F(InputWidgetTest, TypingTable) {
  auto click = [](InputWidgetTest&, InputWidget& w) { clickAt(w, inField(w)); };
  // The text is captured by value because the returned action runs long after this call has ended.
  auto typed = [](std::string s) { return [s](InputWidgetTest&, InputWidget&) { typeText(s); }; };
  // Runs the first action, then the second; nesting it gives the rows with three steps.
  auto both = [](auto a, auto b) {
    return [a, b](InputWidgetTest& t, InputWidget& w) {
      a(t, w);
      b(t, w);
    };
  };
  auto backspace = [](InputWidgetTest&, InputWidget&) { type(KEY_BACKSPACE, 8); };
  const std::vector<TypingCase> cases = {
      {"untouched OK gives the prompt", nullptr, "Tom"},
      {"a click empties the prompt", click, ""},
      {"letters and digits", both(click, typed("ab12")), "ab12"},
      {"Shift gives capitals", both(click, typed("AbC")), "AbC"},
      {"11 characters, then no more", both(click, typed("abcdefghijklmn")), "abcdefghijk"},
      {"Backspace after the limit", both(both(click, typed("abcdefghijklm")), backspace),
       "abcdefghij"},
      {"Backspace on an empty text", both(click, backspace), ""},
      {"typing while inactive", typed("xyz"), "Tom"},
      {"space and punctuation ignored", both(click, typed("a b-c")), "abc"},
      {"the keypad ignored",
       both(click, [](InputWidgetTest&, InputWidget&) { type(KEY_PAD_0 + 5, '5'); }), ""},
      {"the prompt plus a letter keeps both", both(click, typed("Toms")), "Toms"},
      {"the prompt typed again stays", both(click, typed("Tom")), "Tom"},
      {"a click away and back empties",
       both(both(click, typed("ab")),
            [](InputWidgetTest&, InputWidget& w) {
              // 40 below the background's bottom edge, and so outside the field.
              clickAt(w, {0, w.backgroundSize().y / 2 + 40});  // under the dialog
              EXPECT_FALSE(w.active());
              // Typed without the focus, so it must not turn up in the result.
              typeText("q");
              clickAt(w, inField(w));
              typeText("cd");
            }),
       "cd"},
      {"a two-byte and a three-byte character count as one each",
       both(click,
            [](InputWidgetTest&, InputWidget&) {
              type(KEY_A + ('e' - 'a'), 0xE9);    // é
              type(KEY_A + ('y' - 'a'), 0x4E2D);  // 中
              // The limit of 11 counts characters, not bytes: the two before leave room for nine,
              // so "j" and "k" are dropped. The result is 2 + 3 + 9 = 14 bytes long.
              typeText("abcdefghijk");
            }),
       "\xC3\xA9\xE4\xB8\xAD"
       "abcdefghi"},
      {"Backspace takes a whole character",
       both(click,
            [](InputWidgetTest&, InputWidget&) {
              typeText("a");
              type(KEY_A + ('y' - 'a'), 0x4E2D);
              // Must remove all three bytes of the character; taking one would leave broken UTF-8
              // behind the "a".
              type(KEY_BACKSPACE, 8);
            }),
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    confirmed.clear();
    auto w = open("Tom");
    if (c.act) c.act(*this, *w);
    // Compares the drawn text here and the handed-over content below, since the widget can hold
    // different values for the two.
    EXPECT_EQ(w->label->textDrawer()->text(), c.content);
    clickButton(*w, *w->okButton);
    // Stops here when the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], c.content);
    EXPECT_EQ(w->node(), nullptr);
  }
}

TEST_F(InputWidgetTest, FocusCaretAndBlink) {
  auto w = open();
  EXPECT_FALSE(w->slash->node()->enabled());
  steps(120);
  EXPECT_FALSE(w->slash->node()->enabled());  // inactive: no blink
  EXPECT_EQ(w->blinkTime(), 0);
  clickAt(*w, inField(*w));
  EXPECT_TRUE(w->active());
  // The click shows the caret at once, without waiting for the blink to reach its visible part.
  EXPECT_TRUE(w->slash->node()->enabled());
  // Hidden for the first half second of each 1.5 s (90 updates), shown for the rest; the
  // update that starts a period again leaves the caret as it was.
  std::vector<int> shown;
  for (int i = 1; i <= 180; ++i) {
    steps(1);
    if (w->slash->node()->enabled()) shown.push_back(i);
  }
  // Visible on updates 30 to 90 and again on 120 to 180, which is 61 each with both ends counted.
  ASSERT_EQ(shown.size(), 2u * 61);
  EXPECT_EQ(shown.front(), 30);
  EXPECT_EQ(shown[60], 90);
  EXPECT_EQ(shown[61], 120);
  // Taken while the text is empty, as the click has cleared the prompt, so the caret's later shift
  // equals the full width of what was typed.
  const Vec2 before = w->slash->getPos();
  typeText("Wi");
  EXPECT_DOUBLE_EQ(w->slash->getPos().x - before.x, w->label->getRect().x);
  EXPECT_EQ(w->slash->getPos().y, before.y);
  // A press on a button takes the focus from the field.
  const Vec2 ok = w->okButton->node()->worldPosition();
  // Press only, with no release: the focus has to go at once, before the button has clicked and
  // closed the dialog.
  send(EventType::MouseButtonDown, ok.x + 5, ok.y + 5);
  EXPECT_FALSE(w->active());
  EXPECT_FALSE(w->slash->node()->enabled());
  typeText("x");
  EXPECT_EQ(w->getContent(), "Wi");
}

TEST_F(InputWidgetTest, PopInZOrdersAndModalMask) {
  const size_t depth = keyHandlerDepth();
  auto below = std::make_shared<Button>(std::nullopt, "UI/common/common_blank_button.yaml");
  int belowClicks = 0;
  below->clickHandler = [&] { ++belowClicks; };
  UIManager::addWidget(below);
  auto w = std::make_shared<InputWidget>("Player");
  EXPECT_EQ(w->getZ(), 1000);
  EXPECT_EQ((std::vector<int>{w->mask->getZ(), w->background->getZ(), w->label->getZ(),
                              w->slash->getZ(), w->okButton->getZ(), w->cancelButton->getZ()}),
            (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // The mask is attached on its own rather than through the dialog's node. It therefore needs its
  // own z in go() and its own removal on closing, both checked below.
  EXPECT_NE(w->mask->node()->parent(), nullptr);  // the mask is up already
  EXPECT_EQ(w->node()->parent(), nullptr);
  w->go();
  EXPECT_EQ(w->getZ(), 100000);
  EXPECT_EQ(w->mask->getZ(), 1000);
  EXPECT_EQ(w->getPos(), (Vec2{512, 384}));
  // The common dialog adds a handler here, but this one takes its keys through the text field.
  EXPECT_EQ(keyHandlerDepth(), depth);  // no key handler
  steps(2);
  EXPECT_FALSE(w->okButton->isEnabled());
  EXPECT_FALSE(w->cancelButton->isEnabled());
  // Must have no effect at all; the sound list at the end would also show a click that had been
  // accepted.
  clickButton(*w, *w->okButton);  // during the pop-in
  EXPECT_TRUE(confirmed.empty());
  EXPECT_NE(w->node(), nullptr);
  steps(20);
  EXPECT_TRUE(w->okButton->isEnabled());

  routed.clear();
  // Points away from the dialog's buttons, where only the mask stands between the pointer and what
  // lies below.
  for (Vec2 at : {Vec2{10, 10}, Vec2{100, 700}, Vec2{1000, 50}}) {
    send(EventType::MouseButtonDown, at.x, at.y);
    send(EventType::MouseButtonUp, at.x, at.y);
  }
  EXPECT_TRUE(routed.empty());
  EXPECT_EQ(belowClicks, 0);
  EXPECT_EQ(w->getContent(), "Player");

  // Kept as a handle so that it turns empty when the node is destroyed, which is checked one
  // update after the closing.
  Handle<Node> mask = w->mask->node();
  clickButton(*w, *w->cancelButton);
  EXPECT_TRUE(confirmed.empty());
  EXPECT_EQ(w->node(), nullptr);
  steps(1);
  EXPECT_FALSE(mask);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"UI_cancel"}));
}

TEST_F(InputWidgetTest, OkPlaysItsSoundAndTheUnusedOperations) {
  auto w = open("Ann");
  int validated = 0;
  w->setValidateHandler([&](const std::string&) {
    ++validated;
    return true;
  });
  // Changes the stored text only, so the content and the drawn label differ until something
  // redraws it; clearContent() resets both.
  w->changeMsg("Bob");
  EXPECT_EQ(w->getContent(), "Bob");
  EXPECT_EQ(w->label->textDrawer()->text(), "Ann");  // not redrawn
  w->clearContent();
  EXPECT_EQ(w->getContent(), "");
  EXPECT_EQ(w->label->textDrawer()->text(), "");
  clickButton(*w, *w->okButton);
  // An empty text is confirmed like any other, and the validate handler is not asked.
  EXPECT_EQ(confirmed, (std::vector<std::string>{""}));
  EXPECT_EQ(validated, 0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"UI_click"}));
}

TEST_F(InputWidgetTest, ACharacterTheFontLacksIsDrawnInTheFallbackOnce) {
  auto w = open();
  clickAt(*w, inField(*w));
  LogCapture log;
  type(KEY_A, 0x4E2D);      // 中
  type(KEY_A + 1, 0x6587);  // 文
  // Two missing characters but one message: the first switches the label to the fallback font, and
  // the second finds it already in use.
  EXPECT_EQ(log.count("InputWidget"), 1u);
  EXPECT_NE(w->label->textDrawer()->fontName(), "lucida_24.yaml");
  // A width above zero shows that the fallback font really has shapes for the characters.
  EXPECT_GT(w->label->getRect().x, 0);
}

}  // namespace
}  // namespace quop::testing
