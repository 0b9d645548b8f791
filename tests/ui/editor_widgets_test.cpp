// The editor's inspector widgets: a roll-up stacking its children, a reference button
// driving the editor's state, and a parameter input's repeating buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/node.h"
#include "level/editor_hooks.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Puts the editor's widgets on the HUD, sends them mouse events and checks positions, picture
// frames and the editor state they set. The editor itself is replaced by hooks over two fixture
// fields: a button reads and writes the current state through them, and each write is also logged,
// so a test can check the order of changes as well as the final value. Pictures are small
// generated ones whose sizes make the layout sums exact and whose frame names tell which look a
// button has chosen. The helper here returns that name, or an empty string when there is no source
// or no current frame.
std::string frameOf(BitmapSource* s) {
  return s && s->currentFrame() >= 0 ? s->frameName(s->currentFrame()) : "";
}

class EditorWidgetsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The number in a box's name is its height, the figure that adds up in the stacking tests; the
    // widths are 50 and 70.
    writePicture("box30", 50, 30, {});
    writePicture("box40", 70, 40, {});
    writePicture("arrow", 24, 24, {"normal", "pushed", "disabled", "cursor"});
    // The editor's state, as the editor keeps it once it is open.
    EditorHooks hooks;
    // The hook reads the field at each call, so a widget sees every later change of state.
    hooks.currentState = [this] { return state; };
    hooks.setCurrentState = [this](int s) {
      state = s;
      // Logged even when the value stays the same, so the log's size counts the writes.
      stateLog.push_back(s);
    };
    installEditorHooks(hooks);
  }
  std::shared_ptr<AnimationWidget> box(const char* name) {
    auto w = std::make_shared<AnimationWidget>(std::nullopt, std::string("uitest/") + name);
    // With this alignment a position is the box's top left corner, which is what the expected
    // stacking positions are written in.
    w->setAlignmentLeftTop();
    return w;
  }
  int state = STATE_FREE;
  std::vector<int> stateLog;
};

TEST_F(EditorWidgetsTest, RollupStacksItsChildrenAndClosesGaps) {
  auto panel = std::make_shared<Rollup>("Joint");
  UIManager::addWidget(panel);
  // Measured rather than written as a number, since the header's height depends on its font; the
  // expected y values all start from it.
  const double head = panel->headLabel->getRect().y;
  ASSERT_GT(head, 0);
  EXPECT_EQ(panel->headLabel->node()->parent(), panel->node());
  auto a = box("box30.yaml"), b = box("box40.yaml"), c = box("box30.yaml");
  panel->addWidget(a);
  // The second argument is an indent on top of the standard x of 10, giving 10 + 16 = 26. The y is
  // the header plus the first box's 30.
  panel->addWidget(b, 16);
  EXPECT_EQ(a->getPos(), (Vec2{10, head}));
  EXPECT_EQ(b->getPos(), (Vec2{26, head + 30}));
  // The width is that of the widest part without its indent: 70 for the second box, not 26 + 70 =
  // 96. The height is head + 30 + 40.
  EXPECT_EQ(panel->getRect(), (Vec2{std::max(70.0, panel->headLabel->getRect().x), head + 70}));
  panel->addWidget(c);
  EXPECT_EQ(c->getPos().y, head + 70);

  panel->removeWidgetPurge(*a);
  EXPECT_EQ(a->node(), nullptr);
  EXPECT_EQ(b->getPos().y, head + 30);  // no restack before layout
  // Closes the gap of 30 the first box left: the second moves from head + 30 to head, and the
  // third from head + 70 to head + 40.
  panel->layout();
  EXPECT_EQ(b->getPos(), (Vec2{26, head}));  // each keeps its x
  EXPECT_EQ(c->getPos(), (Vec2{10, head + 40}));
  EXPECT_EQ(panel->headLabel->getPos().y, 0);

  // Strangers: one elsewhere on the HUD and one under another roll-up.
  auto stranger = box("box30.yaml");
  UIManager::addWidget(stranger);
  auto other = std::make_shared<Rollup>("Other");
  auto theirs = box("box40.yaml");
  other->addWidget(theirs);
  for (UIWidget* w :
       {static_cast<UIWidget*>(stranger.get()), static_cast<UIWidget*>(theirs.get())}) {
    Node* parent = w->node()->parent();
    // Both ways of removing must leave alone a widget that is not the panel's own child; otherwise
    // one panel could tear down another's contents.
    panel->removeWidgetPurge(*w);
    panel->removeWidget(*w);
    ASSERT_NE(w->node(), nullptr);
    EXPECT_EQ(w->node()->parent(), parent);
    EXPECT_TRUE(UIManager::hasWidget(*w, parent));
  }
  // Unlike the purge above, this only detaches: the node lives on without a parent and the widget
  // could be added again.
  panel->removeWidget(*c);
  EXPECT_EQ(c->node()->parent(), nullptr);
  EXPECT_FALSE(UIManager::hasWidget(*c, panel->node()));
  // Only the header and the box of height 40 are left, and the size follows without another
  // layout().
  EXPECT_EQ(panel->getRect().y, head + 40);

  panel->setCaption("Spring");
  EXPECT_EQ(panel->headLabel->textDrawer()->text(), "Spring");
  EXPECT_EQ(panel->headLabel->textDrawer()->color(), (Color{1, 0, 0, 1}));
  UIManager::removeWidgetPurge(*panel);
  UIManager::removeWidgetPurge(*other);
  steps(1);
  EXPECT_EQ(UIManager::registeredWidget(b->node()), nullptr);
}

TEST_F(EditorWidgetsTest, EmptyRollupHasNoSizeAndAddsAtTheTop) {
  auto panel = std::make_shared<Rollup>();
  // The header counts as a child, so it has to go before the panel is really empty.
  UIManager::removeWidget(*panel->headLabel, panel->node());
  EXPECT_EQ(panel->getRect(), (Vec2{0, 0}));
  auto a = box("box30.yaml");
  panel->addWidget(a, 5);
  // x is 10 + 5, and y is 0 because no header takes up room above.
  EXPECT_EQ(a->getPos(), (Vec2{15, 0}));
}

TEST_F(EditorWidgetsTest, ReferenceButtonDrivesTheEditorStateAndItsFrames) {
  writePicture("ref", 32, 32,
               {"ref_normal", "ref_pushed", "ref_disabled", "noref_normal", "noref_pushed",
                "noref_disabled"});
  // The same picture without the disabled frames, to see what the button shows when the frame it
  // wants does not exist.
  writePicture("ref_nodisabled", 32, 32,
               {"ref_normal", "ref_pushed", "noref_normal", "noref_pushed"});
  for (const char* desc : {"uitest/ref.yaml", "uitest/ref_nodisabled.yaml"}) {
    SCOPED_TRACE(desc);
    const bool hasDisabled = std::string(desc) == "uitest/ref.yaml";
    stateLog.clear();
    auto b = std::make_shared<RefButton>(std::nullopt, desc);
    UIManager::addWidget(b);
    EXPECT_EQ(b->getRect(), (Vec2{32, 32}));
    EXPECT_EQ(frameOf(b->bitmapSource()), "noref_normal");
    std::vector<int> seen;
    // Notes the state at the moment the handler runs, which proves the button sets it first.
    b->actionBeginHandler = [&] { seen.push_back(state); };

    send(EventType::MouseButtonDown, 10, 10);
    EXPECT_EQ(seen, (std::vector<int>{STATE_ASSIGN_REF}));  // the state before the handler
    EXPECT_EQ(frameOf(b->bitmapSource()), "noref_pushed");
    {
      LogCapture log;
      b->setReferenced(true);  // the editor assigned it meanwhile
      EXPECT_TRUE(log.contains("setReferenced: true"));
    }
    EXPECT_EQ(frameOf(b->bitmapSource()), "ref_pushed");
    send(EventType::MouseButtonUp, 10, 10);  // released over the button: nothing assigned
    EXPECT_EQ(stateLog, (std::vector<int>{STATE_ASSIGN_REF, STATE_FREE}));
    EXPECT_EQ(frameOf(b->bitmapSource()), "ref_normal");
    send(EventType::MouseButtonUp, 10, 10);  // a stray release: the state is left alone
    EXPECT_EQ(stateLog.size(), 2u);

    // Touch is not its business: it passes through to what lies below.
    routed.clear();
    send(EventType::TouchBegin, 10, 10);
    EXPECT_EQ(routed, (std::vector<EventType>{EventType::TouchBegin}));

    b->enable(false);
    // With no disabled frame to switch to, the button goes on showing the frame it had.
    EXPECT_EQ(frameOf(b->bitmapSource()), hasDisabled ? "ref_disabled" : "ref_normal");
    b->setReferenced(false);
    // The same fallback keeps the old referenced frame on screen although the reference is gone.
    // The look catches up once the button is enabled again, as checked below.
    EXPECT_EQ(frameOf(b->bitmapSource()), hasDisabled ? "noref_disabled" : "ref_normal");
    routed.clear();
    send(EventType::MouseButtonDown, 10, 10);  // disabled: claimed, nothing else
    send(EventType::MouseButtonUp, 10, 10);
    EXPECT_TRUE(routed.empty());
    EXPECT_EQ(stateLog.size(), 2u);
    EXPECT_EQ(seen.size(), 1u);
    b->enable(true);
    EXPECT_EQ(frameOf(b->bitmapSource()), "noref_normal");
    UIManager::removeWidgetPurge(*b);
  }
}

TEST_F(EditorWidgetsTest, ReferenceDragEndedAwayLeavesTheStateToTheEditor) {
  writePicture("ref", 32, 32, {"ref_normal", "ref_pushed", "noref_normal", "noref_pushed"});
  auto b = std::make_shared<RefButton>(std::nullopt, "uitest/ref.yaml");
  UIManager::addWidget(b);
  send(EventType::MouseButtonDown, 10, 10);
  routed.clear();
  // The button covers 32 by 32 at the origin, so this point is well outside it. The release passes
  // on with the assign state still set, which is how the editor can tell that a reference was
  // being dragged.
  send(EventType::MouseButtonUp, 600, 400);  // over empty space: the editor's to judge
  EXPECT_EQ(routed, (std::vector<EventType>{EventType::MouseButtonUp}));
  EXPECT_EQ(stateLog, (std::vector<int>{STATE_ASSIGN_REF}));
  EXPECT_FALSE(b->mouseTracking());
  EXPECT_EQ(frameOf(b->bitmapSource()), "noref_normal");
}

TEST_F(EditorWidgetsTest, ReferenceButtonWithoutAnEditorDoesNothingHarmful) {
  EditorHooks none;
  // Stands for no open editor: the state is always invalid and writes are dropped, so the press
  // below must not depend on its own write taking effect.
  none.currentState = [] { return STATE_INVALID; };
  none.setCurrentState = [](int) {};
  installEditorHooks(none);
  auto b = std::make_shared<RefButton>(std::nullopt, "");
  // The size is set by hand so that the click at (30, 10) falls inside the 40 by 20 rectangle.
  b->setRect(40, 20);
  UIManager::addWidget(b);
  int begun = 0;
  b->actionBeginHandler = [&] { ++begun; };
  send(EventType::MouseButtonDown, 30, 10);
  send(EventType::MouseButtonUp, 30, 10);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(b->getRect(), (Vec2{40, 20}));
}

TEST_F(EditorWidgetsTest, ParamInputLaysOutAndRepeatsWhileHeld) {
  auto p = std::make_shared<ParamInput>("Speed", "uitest/arrow.yaml", "uitest/arrow.yaml");
  UIManager::addWidget(p);
  // Each arrow is 24 by 24: up at the top, down below it at y = 24, and the label beside them at x
  // = 24.
  EXPECT_EQ(p->upButton->getPos(), (Vec2{0, 0}));
  EXPECT_EQ(p->downButton->getPos(), (Vec2{0, 24}));
  EXPECT_EQ(p->label->getPos(), (Vec2{24, 0}));
  EXPECT_EQ(p->label->node()->parent(), p->node());
  EXPECT_EQ(p->getRect(), (Vec2{24, 48}));  // the label's width is not counted
  p->setText("12.5");
  EXPECT_EQ(p->label->textDrawer()->text(), "12.5");
  EXPECT_EQ(p->label->textDrawer()->color(), (Color{1, 0, 0, 1}));

  int up = 0, down = 0;
  p->setUpButtonHandler([&] { ++up; });
  p->setDownButtonHandler([&] { ++down; });
  // The middle of the up button; y = 36 further down is the middle of the other one (24 + 12).
  send(EventType::MouseButtonDown, 12, 12);
  steps(120);  // two seconds: a click on every update of the second one
  // At 60 updates a second, the first 60 only wait and each of the next 60 clicks. The release
  // adds one more, which is also why a short press gives exactly one click.
  EXPECT_EQ(up, 60);
  send(EventType::MouseButtonUp, 12, 12);  // and once more on release
  EXPECT_EQ(up, 61);
  send(EventType::MouseButtonDown, 12, 36);
  send(EventType::MouseButtonUp, 12, 36);
  EXPECT_EQ(down, 1);

  // Held when it goes: the cursors and the repeater go with it, nothing clicks later.
  send(EventType::MouseButtonDown, 12, 12);
  p->upButton->showCursor(true);
  Handle<Node> cursor = p->upButton->cursor ? p->upButton->cursor->node() : nullptr;
  UIManager::removeWidgetPurge(*p);
  // Longer than the one-second wait before repeating, so a repeater that survived the purge would
  // have raised the count by now.
  steps(90);
  EXPECT_EQ(up, 61);
  EXPECT_FALSE(cursor);
}

}  // namespace
}  // namespace quop::testing
