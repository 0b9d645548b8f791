// The inspector pane: one roll-up per component in the object's order, each roll-up's
// observers its own and gone with it (after a removal, with two components of a kind, after
// a deselection), also with the game's own roll-ups; the stacking and the drag scroll's clamp;
// attach and detach; the plus button's way to the component chooser and back.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/property_observers.h"
#include "editor/component_chooser.h"
#include "editor/editor_pane.h"
#include "editor/engine_rollups.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/transform.h"
#include "level/editor_object.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// A roll-up of a fixed height that observes the field "probe" of its own component and
// counts what it is told.
class ProbeRollup : public InspectorRollup {
 public:
  ProbeRollup(Component& c, double height) : InspectorRollup("probe"), component(&c), h(height) {}
  void registerObservers() override {
    observe(ObjectRef(component.get()), "probe",
            [this](EngineObject&, std::string_view, const Value& v) {
              if (!v.isNil()) ++told;
            });
  }
  Vec2 getRect() const override { return {240, h}; }
  Handle<Component> component;
  double h;
  int told = 0;
};
class BodyProbe : public ProbeRollup {
  using ProbeRollup::ProbeRollup;
};

class EditorPaneTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    clearRollupBuilders();
    // Transforms, bitmap sources and fixtures get a probe; bodies a probe of their own
    // class; sprites and text drawers none.
    auto probe = [this](GameObject&, Component& c) {
      auto r = std::make_shared<ProbeRollup>(c, rollupHeight);
      built.push_back(r);
      return r;
    };
    registerRollupBuilder(GC_TRANSFORM_TYPE, GC_TRANSFORM_TYPE, probe);
    registerRollupBuilder(GC_BITMAPSOURCE_TYPE, GC_BITMAPSOURCE_TYPE, probe);
    registerRollupBuilder(GC_FIXTURE_TYPE, GC_FIXTURE_TYPE, probe);
    registerRollupBuilder(GC_BODY_TYPE, GC_BODY_TYPE, [this](GameObject&, Component& c) {
      auto r = std::make_shared<BodyProbe>(c, rollupHeight);
      built.push_back(r);
      return r;
    });
    level = open();
    pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
    ASSERT_TRUE(pane) << "the editor shows the inspector pane";
  }
  void TearDown() override {
    clearRollupBuilders();
    EditorTest::TearDown();
  }
  // An object with a transform, a sprite, a body with two fixtures and a bitmap source.
  Node* busyObject(Vec2 at = {200, 200}) {
    Node* n = object(*level, at);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    Body* body = go.add<Body>();
    go.add<Fixture>(body)->setBox(40, 40);
    go.add<Fixture>(body)->setBox(20, 20, {10, 0});
    go.add<BitmapSource>();
    return n;
  }
  std::vector<std::string> classes() const {
    std::vector<std::string> out;
    for (const auto& r : pane->rollupList)
      out.push_back(dynamic_cast<BodyProbe*>(r.get()) ? "body" : "probe");
    return out;
  }
  std::vector<int> componentTypes() const {
    std::vector<int> out;
    for (const auto& r : pane->rollupList)
      out.push_back(static_cast<ProbeRollup&>(*r).component->type());
    return out;
  }
  // A pointer move over the pane's scroll area by dy, with the held buttons' mask.
  static void scroll(double dy, int buttons = MOUSE_LEFT) {
    Event e = mouse(EventType::MouseAxes, {900, 300}, 0);
    e.buttons = buttons;
    e.dy = dy;
    send(e);
  }
  void clickOn(const Button& b) { click(b.node()->worldPosition() + Vec2{5, 5}); }

  Node* level = nullptr;
  std::shared_ptr<EditorPane> pane;
  double rollupHeight = 100;
  std::vector<std::weak_ptr<ProbeRollup>> built;
};

TEST_F(EditorPaneTest, ARebuildShowsOneRollupPerComponentInOrderAndStacksThemUnderTheButtons) {
  EXPECT_EQ(pane->getPos(), Vec2(784, 0));
  EXPECT_TRUE(pane->rollupList.empty()) << "nothing selected";
  Node* n = busyObject();
  GameObject& go = *n->gameObject();
  LogCapture log;
  EditorSelection::set(n);
  // The sprite and the event receiver have no builder here: passed over without a message.
  EXPECT_EQ(componentTypes(), (std::vector<int>{GC_TRANSFORM_TYPE, GC_BODY_TYPE, GC_FIXTURE_TYPE,
                                                GC_FIXTURE_TYPE, GC_BITMAPSOURCE_TYPE}));
  EXPECT_EQ(classes(), (std::vector<std::string>{"probe", "body", "probe", "probe", "probe"}));
  EXPECT_EQ(pane->inspectedObject(), &go);
  EXPECT_EQ(pane->findRollup<BodyProbe>(), pane->rollupList[1].get());
  EXPECT_EQ(pane->findRollup<ProbeRollup>(), pane->rollupList[0].get()) << "the exact class";
  for (const auto& r : pane->rollupList) {
    EXPECT_EQ(r->editorPane, pane.get());
    EXPECT_TRUE(UIManager::hasWidget(*r, pane->node()));
    EXPECT_EQ(r->observerCount(), 1u);
  }
  ASSERT_TRUE(log.contains("refreshEditingObject"));
  // Buttons from the top, each below the one before, then the roll-ups.
  double y = 0;
  for (const auto& b : {pane->plusButton, pane->attachButton, pane->detachButton}) {
    EXPECT_EQ(b->getPos(), Vec2(0, y));
    y += b->getRect().y;
  }
  for (const auto& r : pane->rollupList) {
    EXPECT_EQ(r->getPos(), Vec2(0, y));
    y += 100;
  }
  EXPECT_EQ(pane->getCachedRect(), Vec2(5 * 240, 500));

  // The same object again: nothing is rebuilt.
  log.clear();
  const auto first = pane->rollupList;
  pane->setEditingObject(n);
  EXPECT_FALSE(log.contains("refreshEditingObject"));
  EXPECT_EQ(pane->rollupList, first);
}

TEST_F(EditorPaneTest, EachRollupHearsOnlyItsOwnComponentAndNoObserverOutlivesItsRollup) {
  Node* n = busyObject();
  GameObject& go = *n->gameObject();
  EditorSelection::set(n);
  ASSERT_EQ(pane->rollupList.size(), 5u);
  EXPECT_EQ(observedObjectCount(), 5u);
  auto probeOf = [&](size_t i) { return static_cast<ProbeRollup*>(pane->rollupList[i].get()); };
  // Two fixtures on one body: each roll-up is told of its own fixture only.
  Fixture* second = static_cast<Fixture*>(probeOf(3)->component.get());
  triggerValueChange(*second, "probe", Value(1.0));
  EXPECT_EQ(probeOf(2)->told, 0);
  EXPECT_EQ(probeOf(3)->told, 1);

  // A roll-up removes its component and has the pane rebuilt for the same object, as the
  // minus button does: the removed fixture's roll-up and observers are gone.
  std::weak_ptr<ProbeRollup> removedRollup = built[3];
  RollupHost* host = probeOf(3)->editorPane;
  ASSERT_NE(host, nullptr);
  LogCapture log;
  std::unique_ptr<Component> gone = go.removeComponent(second);
  host->refreshEditingObject(host->inspectedObject());
  EXPECT_TRUE(log.contains("removaAllRollups"));
  EXPECT_TRUE(log.contains("Property handler count: 0")) << "reported between the two builds";
  EXPECT_EQ(componentTypes(), (std::vector<int>{GC_TRANSFORM_TYPE, GC_BODY_TYPE, GC_FIXTURE_TYPE,
                                                GC_BITMAPSOURCE_TYPE}));
  EXPECT_EQ(observedObjectCount(), 4u);
  triggerValueChange(*gone, "probe", Value(1.0));
  gone.reset();
  EXPECT_TRUE(removedRollup.expired() || removedRollup.lock()->node() == nullptr)
      << "purged with its node";

  // Deselection and a selection of another object both leave nothing observed from before.
  Node* other = object(*level, {500, 200});
  EditorSelection::set(other);
  EXPECT_EQ(observedObjectCount(), 1u) << "the other object's transform only";
  log.clear();
  EditorSelection::set(nullptr);
  EXPECT_TRUE(pane->rollupList.empty());
  EXPECT_EQ(pane->inspectedObject(), nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
  EXPECT_TRUE(log.contains("Property handler count: 0"));
  EXPECT_FALSE(log.contains("Leak object: "));
  // Leaving the editor scene with an object inspected lets its observers go as well.
  EditorSelection::set(n);
  EXPECT_GT(observedObjectCount(), 0u);
  openComponentSelection();
  steps(2);
  EXPECT_EQ(pane->node(), nullptr) << "destroyed as the editor scene exits";
  EXPECT_EQ(observedObjectCount(), 0u);
}

TEST_F(EditorPaneTest, TheDragScrollKeepsTheContentBetween568MinusItsHeightAndZero) {
  struct Case {
    int rollups;
    std::vector<double> drags;  // vertical moves with the left button held
    double offset;
  };
  const Case cases[] = {
      {3, {-50}, 0},                  // 300 high: short content never scrolls
      {5, {-200, 100}, 0},            // 500 high: still below 568
      {10, {50}, 0},                  // a drag down at the top stays at the top
      {10, {-100}, -100},             // 1000 high: down to 568 - 1000 = -432
      {10, {-300, -300}, -432},       // clamped at the bottom
      {10, {-300, -300, 120}, -312},  // and back up from there
      {10, {-500, 1000}, 0},
  };
  std::vector<Node*> objects;
  for (const Case& c : cases) {
    EditorSelection::set(nullptr);
    Node* n = object(*level, {100.0 + 10 * objects.size(), 100});
    Body* body = n->gameObject()->add<Body>();
    for (int i = 2; i < c.rollups; ++i) n->gameObject()->add<Fixture>(body)->setBox(10, 10);
    objects.push_back(n);
    pane->startPositionY = 0;
    EditorSelection::set(n);
    ASSERT_EQ(pane->rollupList.size(), static_cast<size_t>(c.rollups));
    press({900, 300});
    for (double dy : c.drags) scroll(dy);
    release({900, 300});
    EXPECT_EQ(pane->startPositionY, c.offset) << c.rollups << " roll-ups";
    EXPECT_EQ(pane->plusButton->getPos().y, c.offset) << "the buttons scroll with the content";
  }
  // A move without the left button, or with another one, scrolls nothing.
  pane->startPositionY = -100;
  scroll(-100, 0);
  scroll(-100, MOUSE_RIGHT);
  scroll(-100, MOUSE_LEFT | MOUSE_RIGHT);
  EXPECT_EQ(pane->startPositionY, -100);
  // After a scroll, an object with less content keeps the offset until the next drag.
  EditorSelection::set(objects.front());
  EXPECT_EQ(pane->startPositionY, -100);
  EXPECT_EQ(pane->plusButton->getPos().y, -100);
  scroll(-1);
  EXPECT_EQ(pane->startPositionY, 0);
}

TEST_F(EditorPaneTest, AttachAndDetachReparentTheSelectionKeepingWhereItStands) {
  Node* parent = object(*level, {300, 300});
  Node* child = object(*level, {100, 100});
  parent->setPosition({300, 300});
  EditorSelection::set(child);
  const Vec2 attach = pane->attachButton->node()->worldPosition() + Vec2{5, 5};
  // Pressed and let go on the button itself: the attach state ends, nothing moves.
  press(attach);
  EXPECT_EQ(currentState(), STATE_ATTACH_NODE);
  release(attach);
  steps(1);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(child->parent(), level);
  // Pressed on the button, dragged onto another object and let go there.
  press(attach);
  moveTo(attach, {300, 300}, MOUSE_LEFT);
  release({300, 300});
  steps(1);
  EXPECT_EQ(currentState(), STATE_FREE);
  ASSERT_EQ(child->parent(), parent);
  EXPECT_EQ(child->worldPosition(), Vec2(100, 100));
  // Let go over the pane's empty space: no new parent, and the editor is free again.
  press(attach);
  moveTo(attach, {900, 500}, MOUSE_LEFT);
  release({900, 500});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(child->parent(), parent);

  // Detach after a press elsewhere (on the level's empty space): the child goes to the
  // level's top as its last child, where it stood.
  child->transform()->setRotation(0.5);
  const Vec2 detach = pane->detachButton->node()->worldPosition() + Vec2{5, 5};
  press({600, 600});
  EditorSelection::set(child);
  release(detach);
  ASSERT_EQ(child->parent(), level);
  EXPECT_EQ(level->children().back().get(), child);
  EXPECT_EQ(child->worldPosition(), Vec2(100, 100));
  EXPECT_DOUBLE_EQ(child->transform()->rotation(), 0.5) << "only the position is carried over";
  // An object at the level's top goes to its end; no selection does nothing.
  EditorSelection::set(parent);
  press(detach);
  release(detach);
  EXPECT_EQ(level->children().back().get(), parent);
  EXPECT_EQ(parent->position(), Vec2(300, 300));
  EditorSelection::set(nullptr);
  const size_t count = level->children().size();
  press(detach);
  release(detach);
  EXPECT_EQ(level->children().size(), count);
}

TEST_F(EditorPaneTest, ThePlusButtonOpensTheChooserAndTheEditorComesBackWithAFreshPane) {
  Node* n = object(*level, {200, 200});
  EditorSelection::set(n);
  ASSERT_EQ(pane->rollupList.size(), 1u);
  LogCapture log;
  clickOn(*pane->plusButton);
  steps(1);
  EXPECT_TRUE(log.contains("Choose components"));
  ASSERT_TRUE(chooserWidgets().exit) << "the chooser is on screen";
  EXPECT_EQ(pane->node(), nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
  click(chooserWidgets().exit->node()->worldPosition() + Vec2{5, 5});
  steps(1);
  EXPECT_EQ(currentState(), STATE_FREE);
  auto fresh = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, pane);
  EXPECT_EQ(fresh->inspectedObject(), n->gameObject()) << "the selection shown at once";
  EXPECT_EQ(fresh->rollupList.size(), 1u);
  EXPECT_EQ(fresh->getPos(), Vec2(784, 0));
}

// The same pane over the game's own roll-ups, as the designer meets it.
class EditorPaneGameRollupsTest : public EditorTest {};

TEST_F(EditorPaneGameRollupsTest,
       TheRollupsOfATileObjectFollowItsFieldsAndLetThemGoWithTheirComponents) {
  Node* level = open();
  auto pane = std::dynamic_pointer_cast<EditorPane>(editorControls()->pane);
  ASSERT_TRUE(pane);
  Node* n = level->addChild(createTileObject("Item/star.yaml"));
  n->setPosition({300, 300});
  n->gameObject()->add<Body>();
  EditorSelection::set(n);
  // Transform, sprite, bitmap source, event receiver and body, in the object's order.
  ASSERT_EQ(pane->rollupList.size(), 5u);
  auto* transform = pane->findRollup<TransformRollup>();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(pane->rollupList.front().get(), transform);
  n->transform()->setRotation(std::numbers::pi / 2);
  EXPECT_EQ(transform->transformRotationLabel->textDrawer()->text(), "rot: 90.000001550247");
  n->setPosition({12.25, -0.5});
  EXPECT_EQ(transform->transformXLabel->textDrawer()->text(), "x: 12.25");
  EXPECT_EQ(transform->transformYLabel->textDrawer()->text(), "y: -0.5");
  // The roll-ups stand one below the other: none covers the next.
  for (size_t i = 1; i < pane->rollupList.size(); ++i)
    EXPECT_GE(pane->rollupList[i]->getPos().y,
              pane->rollupList[i - 1]->getPos().y + pane->rollupList[i - 1]->getRect().y - 0.5)
        << i;
  // The sprite's remove button, clicked where the pane put it: its roll-up goes, the rest
  // are built again for the same object, and nothing observes the sprite any more.
  auto* sprite = pane->findRollup<SpriteRollup>();
  ASSERT_NE(sprite, nullptr);
  LogCapture log;
  click(sprite->minusButton->node()->worldPosition() + Vec2{4, 4});
  steps(1);
  EXPECT_EQ(n->gameObject()->find(GC_SPRITE_TYPE), nullptr);
  EXPECT_EQ(pane->findRollup<SpriteRollup>(), nullptr);
  EXPECT_EQ(pane->rollupList.size(), 4u);
  EXPECT_TRUE(log.contains("Property handler count: 0"));
  EditorSelection::set(nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
  EXPECT_FALSE(log.contains("Leak object: "));
}

}  // namespace
}  // namespace quop::testing
