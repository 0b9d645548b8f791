// The component chooser: its four pages and their scrolling, kept between openings; a click
// that adds the entry's component to the selection (or nothing without one) and brings the
// editor back free; fixtures sized to the receiver box, only on a body; a second component
// of a kind the object has already refused, fixtures excepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/component_chooser.h"
#include "editor/editor_pane.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/transform.h"
#include "mechanics/switch.h"
#include "tests/editor/editor_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

// The tests reach the chooser in two ways. Some click through the screen, with a step after the
// chooser opens or closes and before the result is read; others call addChosenComponent with an
// entry and an object, which leaves the screen out. Pages and entries are numbered from 1, slots
// from 0.
class ComponentChooserTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
  }
  // The plus button of the pane, as the designer opens it.
  void openChooser() {
    auto pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
    ASSERT_TRUE(pane);
    click(pane->plusButton->node()->worldPosition() + Vec2{5, 5});
    steps(1);
    // The caption is set while the chooser is open and null once it has closed, so the tests use
    // it as the sign of either state.
    ASSERT_TRUE(chooserWidgets().caption) << "the chooser is on screen";
  }
  void clickButton(const Button& b) { click(b.node()->worldPosition() + Vec2{5, 5}); }
  void clickSlot(int k) { click(chooserWidgets().slots[k]->node()->worldPosition()); }
  static std::vector<std::string> slots() {
    std::vector<std::string> out;
    for (const auto& s : chooserWidgets().slots) out.push_back(s->descFilename());
    return out;
  }
  static std::string caption() { return chooserWidgets().caption->textDrawer()->text(); }
  // The open level, set afresh in SetUp; the tests hang their objects under it and do not own it.
  Node* level = nullptr;
};

TEST_F(ComponentChooserTest, PagesScrollToTheirLastEntryAndTheViewIsKeptForTheNextOpening) {
  openChooser();
  const ChooserWidgets& w = chooserWidgets();
  EXPECT_EQ(caption(), "Built-in Components");
  EXPECT_EQ(slots(), (std::vector<std::string>{"icon_sprite.yaml", "icon_bitmapsource.yaml",
                                               "icon_rigidbody.yaml", "icon_shape.yaml",
                                               "icon_constraint.yaml"}));
  // Every icon fits 128 x 128, the large ones shrunk and the small ones grown.
  for (const auto& s : w.slots) {
    // The longer side after scaling must come to 128: a 256 x 64 icon needs a scale of 0.5, a 64 x
    // 32 one a scale of 2.
    const Vec2 size = s->sprite()->contentSize();
    const Vec2 scale = s->node()->transform()->scale();
    EXPECT_NEAR(std::max(size.x * scale.x, size.y * scale.y), 128, 0.5) << s->descFilename();
  }
  // One row of a walk through the pages. Rows build on each other, since a row starts from the
  // page and position the row before it left, so inserting or moving one changes what the later
  // ones must expect.
  struct Step {
    const char* button;
    int times;
    // The entry number in the leftmost of the five slots. Scrolling right ends with the page's
    // last entry in the rightmost slot, at the entry count less 4: 10 entries give 6, 33 give 29,
    // 6 give 2, and the single entry of page 4 gives -3. So nine rights from 1 on page 1 stop at
    // 6, and one right on page 4 goes straight from 1 to -3.
    int page, first;
    std::vector<std::string> shown;  // empty: not checked
  };
  const Step steps_[] = {
      {"right", 9, 1, 6, {"icon_sound.yaml", "", "", "", "icon_textdrawer.yaml"}},
      {"left", 1, 1, 5, {}},
      {"up", 1, 1, 1, {"icon_sprite.yaml", "", "", "", "icon_constraint.yaml"}},
      {"down", 1, 2, 1, {"Item/key.yaml", "", "", "", "Item/star.yaml"}},
      {"right", 11, 2, 12, {"boot.yaml", "", "", "", "door2.yaml"}},
      {"right", 30, 2, 29, {"const_force.yaml", "", "", "", "turn2.yaml"}},
      {"down", 1, 3, 1, {"icon_rotation.yaml", "", "", "", "icon_emitter.yaml"}},
      {"right", 3, 3, 2, {"icon_swing.yaml", "", "", "", "icon_loopfader.yaml"}},
      {"down", 1, 4, 1, {"question.yaml", "", "", "", ""}},
      {"right", 1, 4, -3, {"", "", "", "", "question.yaml"}},
      {"right", 1, 4, -3, {}},
      {"left", 1, 4, 1, {"question.yaml", "", "", "", ""}},
      {"down", 1, 4, 1, {}},
      {"right", 1, 4, -3, {}},
  };
  for (const Step& s : steps_) {
    const std::string b = s.button;
    const Button& button = b == "up"     ? *w.up
                           : b == "down" ? *w.down
                           : b == "left" ? *w.left
                                         : *w.right;
    for (int i = 0; i < s.times; ++i) clickButton(button);
    EXPECT_EQ(chooserPageIndex(), s.page) << b << " x" << s.times;
    EXPECT_EQ(chooserIconIndex(), s.first) << b << " x" << s.times;
    if (s.shown.empty()) continue;
    const std::vector<std::string> now = slots();
    // Just the two outer slots are compared. A blank in the middle of a row is therefore a filler,
    // while a blank at either end does mean an empty slot.
    EXPECT_EQ(now.front(), s.shown.front()) << b;
    EXPECT_EQ(now.back(), s.shown.back()) << b;
  }
  EXPECT_EQ(caption(), "Demo Components");
  EXPECT_EQ(chooserWidgets().caption->textDrawer()->color(), LABEL_RED);
  // A click on an empty slot does nothing: the chooser stays.
  clickSlot(0);
  ASSERT_TRUE(chooserWidgets().caption);
  clickButton(*w.exit);
  steps(1);
  EXPECT_FALSE(chooserWidgets().caption);
  EXPECT_EQ(currentState(), STATE_FREE);
  // Reopened where it was left.
  openChooser();
  EXPECT_EQ(chooserPageIndex(), 4);
  EXPECT_EQ(chooserIconIndex(), -3);
  EXPECT_EQ(slots().back(), "question.yaml");
}

TEST_F(ComponentChooserTest, AClickAddsTheEntrysComponentToTheSelectionAndTheEditorComesBackFree) {
  Node* n = object(*level, {200, 200});
  EditorSelection::set(n);
  openChooser();
  const ChooserWidgets& w = chooserWidgets();
  // This counts on the view starting at page 1, entry 1. One down leads to page 2, entry 1, and
  // eleven rights bring entry 12, the boot, into slot 0.
  clickButton(*w.down);
  for (int i = 0; i < 11; ++i) clickButton(*w.right);
  LogCapture log;
  clickSlot(0);
  steps(1);
  EXPECT_TRUE(log.contains("Click to choose component: " + std::to_string(GAMEPLAY_BOOT_TYPE)));
  EXPECT_FALSE(chooserWidgets().caption) << "closed";
  EXPECT_EQ(currentState(), STATE_FREE);
  // A null result stays null through the static_cast, so the check below still catches a missing
  // component.
  auto* boot = static_cast<UserComponent*>(n->gameObject()->find(GAMEPLAY_BOOT_TYPE));
  ASSERT_NE(boot, nullptr);
  EXPECT_GT(boot->extraData()->size(), 0u) << "set up by its own init";
  // The pane inspects the object again with its new component.
  auto pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->inspectedObject(), n->gameObject());

  // Without a selection nothing is added, and the chooser closes all the same.
  EditorSelection::set(nullptr);
  const size_t before = n->gameObject()->components().size();
  // The view is still at page 2, entry 12, so slot 1 holds entry 13. The slot is filled, which
  // leaves the missing selection as the reason that nothing is added.
  openChooser();
  clickSlot(1);
  steps(1);
  EXPECT_FALSE(chooserWidgets().caption);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(n->gameObject()->components().size(), before);
}

TEST_F(ComponentChooserTest, EveryEntryAddsOneComponentOfItsTypeToAnObjectThatHasNone) {
  for (int page = 1; page <= CHOOSER_PAGE_COUNT; ++page) {
    for (int k = 1; k <= chooserEntryCount(page); ++k) {
      const ChooserEntry& e = *chooserEntry(page, k);
      // A new object for each entry, because a kind that an object already has would be refused.
      Node* n = object(*level, {200, 200});
      GameObject& go = *n->gameObject();
      // A fixture needs its body; the body's own entry needs none.
      if (e.type == GC_FIXTURE_TYPE) go.add<Body>();
      // Counted after the body went in, so that the fixture's case also grows by exactly one.
      const size_t before = go.components().size();
      EXPECT_TRUE(addChosenComponent(e, go)) << e.icon;
      EXPECT_EQ(go.components().size(), before + 1) << e.icon;
      ASSERT_NE(go.find(e.type), nullptr) << e.icon;
      EXPECT_EQ(go.components().back()->type(), e.type) << e.icon;
    }
  }
  // The loop takes its bounds from the chooser, so it would pass with an entry missing; these
  // numbers pin the pages. Adding an entry changes its page's count here and, in the scrolling
  // test, the position where that page stops.
  EXPECT_EQ(chooserEntryCount(1), 10);
  EXPECT_EQ(chooserEntryCount(2), 33);
  EXPECT_EQ(chooserEntryCount(3), 6);
  EXPECT_EQ(chooserEntryCount(4), 1);
  EXPECT_EQ(chooserEntry(2, 10)->deinit, deinitSwitchComponent);
  // An entry may have no init; the loop above has shown that its component is added all the same.
  EXPECT_EQ(chooserEntry(2, 17)->init, nullptr) << "the red apple keeps its own settings";
}

TEST_F(ComponentChooserTest, AFixtureCoversTheReceiverBoxOnlyOnABody) {
  struct Case {
    bool body;
    std::optional<Vec2> receiver;
    std::optional<Vec2> box;  // the fixture's full size, none: nothing added
  };
  // With a body, the receiver's size is taken over, or 100 x 100 without a receiver. Without a
  // body the fixture is refused whether there is a receiver or not.
  const Case cases[] = {
      {true, Vec2{200, 75}, Vec2{200, 75}},
      {true, std::nullopt, Vec2{100, 100}},
      {false, Vec2{200, 75}, std::nullopt},
      {false, std::nullopt, std::nullopt},
  };
  const ChooserEntry& fixtureEntry = *chooserEntry(1, 4);
  ASSERT_EQ(fixtureEntry.type, GC_FIXTURE_TYPE);
  for (const Case& c : cases) {
    // Built by hand instead of with object(), which brings a receiver of its own, so that the case
    // decides whether there is one.
    auto node = Node::create();
    GameObject& go = *node->gameObject();
    // The box starts at minus half its size, (-100, -37.5) for 200 x 75, and so is centred on the
    // node; the fixture's centre is expected at (0, 0) for that reason.
    if (c.receiver)
      go.add<EventReceiver>()->setBox(-c.receiver->x / 2, -c.receiver->y / 2, c.receiver->x,
                                      c.receiver->y);
    if (c.body) go.add<Body>();
    // Ownership passes to the level, but the node itself stays where it is in memory, so go
    // remains valid; node must not be used after this.
    level->addChild(std::move(node));
    LogCapture log;
    EXPECT_EQ(addChosenComponent(fixtureEntry, go), c.box.has_value());
    auto* f = go.get<Fixture>();
    if (!c.box) {
      EXPECT_EQ(f, nullptr);
      EXPECT_TRUE(log.contains("needs a body"));
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->shapeType(), ShapeType::Box);
    EXPECT_EQ(f->body(), go.get<Body>());
    // The fixture keeps half sizes: 200 x 75 is held as 100 and 37.5.
    EXPECT_DOUBLE_EQ(f->halfWidth() * 2, c.box->x);
    EXPECT_DOUBLE_EQ(f->halfHeight() * 2, c.box->y);
    EXPECT_EQ(f->centre(), Vec2(0, 0));
  }
}

TEST_F(ComponentChooserTest, ASecondComponentOfAKindTheObjectHasIsRefusedButFixturesMayBeSeveral) {
  Node* n = object(*level, {200, 200});
  GameObject& go = *n->gameObject();
  struct Case {
    int page, k;
    int type;
  };
  const Case cases[] = {
      {1, 1, GC_SPRITE_TYPE},
      {1, 3, GC_BODY_TYPE},
      {2, 10, GAMEPLAY_SWITCH_TYPE},
      {3, 1, GAMEPLAY_BG_ROTATION_TYPE},
  };
  // All the cases use the same object, so it gathers the four kinds one after another, and the
  // steps after the loop build on them.
  for (const Case& c : cases) {
    const ChooserEntry& e = *chooserEntry(c.page, c.k);
    // Ties the page and entry numbers to a type, so that a reordered page fails here and not in
    // the checks on refusal.
    ASSERT_EQ(e.type, c.type);
    ASSERT_TRUE(addChosenComponent(e, go));
    const size_t count = go.components().size();
    LogCapture log;
    EXPECT_FALSE(addChosenComponent(e, go)) << c.type;
    EXPECT_EQ(go.components().size(), count) << c.type;
    EXPECT_TRUE(log.contains("already has a component of type " + std::to_string(c.type)));
  }
  // The body that the {1, 3} case left on the object is what lets these fixtures be added.
  const ChooserEntry& fixture = *chooserEntry(1, 4);
  EXPECT_TRUE(addChosenComponent(fixture, go));
  EXPECT_TRUE(addChosenComponent(fixture, go));
  int fixtures = 0;
  for (const auto& c : go.components()) fixtures += c->type() == GC_FIXTURE_TYPE;
  EXPECT_EQ(fixtures, 2);

  // Through the screen: the click still closes the chooser and logs the refusal.
  EditorSelection::set(n);
  openChooser();
  // Up on page 1 stays there and returns to entry 1, so three presses are enough to come back from
  // the last of the four pages. Slot 0 then holds the sprite entry, a kind the object got in the
  // first case.
  clickButton(*chooserWidgets().up);
  clickButton(*chooserWidgets().up);
  clickButton(*chooserWidgets().up);
  LogCapture log;
  clickSlot(0);
  steps(1);
  EXPECT_TRUE(log.contains("already has a component of type " + std::to_string(GC_SPRITE_TYPE)));
  EXPECT_FALSE(chooserWidgets().caption);
  EXPECT_EQ(currentState(), STATE_FREE);
}

}  // namespace
}  // namespace quop::testing
