// The selection and its frame: notifiers only on a change, one frame on the selected object,
// click-through among overlapping objects, background picking, and the frame that its own
// release replaces, freed only after that release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/user_component_types.h"
#include "editor/editor_handler.h"
#include "engine/scene/user_component.h"
#include "tests/editor/editor_fixture.h"

namespace quop::testing {
namespace {

class SelectionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
  }
  static std::string nameOf(Node* n) { return n ? n->name() : "none"; }
  Node* level = nullptr;
};

TEST_F(SelectionTest, NotifiersRunOnlyWhenTheSelectionChangesAndOneFrameHangsOnIt) {
  std::vector<std::string> seen;
  EditorSelection::addNotifier([&](Node* n) { seen.push_back(nameOf(n)); });
  Node* a = object(*level, {100, 100}, 64, 64, "A");
  Node* b = object(*level, {300, 100}, 64, 64, "B");
  EditorSelection::set(a);
  EditorSelection::set(a);
  Node* frameA = EditorSelection::frameNodeOf(*a);
  ASSERT_NE(frameA, nullptr);
  EXPECT_EQ(frameA->parent(), a);
  EXPECT_EQ(frameA->zOrder(), 1);
  EditorSelection::set(b);
  EXPECT_EQ(framesUnder(*a), 0);
  EXPECT_EQ(framesUnder(*b), 1);
  EditorSelection::set(nullptr);
  EditorSelection::set(nullptr);
  EXPECT_EQ(framesUnder(*b), 0);
  // Added at once with what is selected (nothing), then one call per change.
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "A", "B", "none"}));
  // A selection whose node went with its level still clears as a change.
  EditorSelection::set(a);
  level->removeChild(a);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  EditorSelection::set(nullptr);
  EXPECT_EQ(seen.back(), "none");
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SelectionTest, ClicksOnOneSpotStepThroughOverlappingObjectsAndSixPixelsAwayStartAgain) {
  // The last added lies on top: the hit test reports A, B, C.
  Node* c = object(*level, {300, 300}, 120, 120, "C");
  Node* b = object(*level, {300, 300}, 120, 120, "B");
  Node* a = object(*level, {300, 300}, 120, 120, "A");
  (void)a, (void)b, (void)c;
  const Vec2 spot{305, 305};
  std::vector<std::string> picked;
  for (int i = 0; i < 5; ++i) {
    click(spot);
    picked.push_back(nameOf(EditorSelection::get()));
  }
  EXPECT_EQ(picked, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
  // Six pixels away on x, still inside the frame: the first one again, and a new spot.
  click(spot + Vec2{6, 0});
  EXPECT_EQ(nameOf(EditorSelection::get()), "A");
  click(spot + Vec2{6, 0});
  EXPECT_EQ(nameOf(EditorSelection::get()), "B");
  EXPECT_EQ(LoopingSelection::theClick(), spot + Vec2(6, 0));
  // Every object but the selected one is bare.
  EXPECT_EQ(framesUnder(*a) + framesUnder(*b) + framesUnder(*c), 1);
}

TEST_F(SelectionTest, TheFrameThatItsOwnReleaseReplacesIsFreedAfterTheEvent) {
  object(*level, {300, 300}, 120, 120, "B");
  Node* a = object(*level, {300, 300}, 120, 120, "A");
  click({300, 300});
  ASSERT_EQ(EditorSelection::get(), a);
  Handle<Node> oldFrame(EditorSelection::frameNodeOf(*a));
  // The second click lands on A's frame, whose release selects B.
  press({300, 300});
  release({300, 300});
  EXPECT_EQ(nameOf(EditorSelection::get()), "B");
  EXPECT_TRUE(oldFrame) << "freed inside its own handler";
  EXPECT_NE(oldFrame->parent(), a) << "still on A after the change";
  steps(1);
  EXPECT_FALSE(oldFrame) << "kept after the step";
}

TEST_F(SelectionTest, ForegroundAndBackgroundPickingNeverTakeTheOtherKind) {
  // A backdrop (the parallax scroller's component on its node) with one layer tile, and a
  // level object over part of it.
  Node* backdrop = level->addChild(Node::create("backdrop"));
  addUserComponent(*backdrop->gameObject(), GAMEPLAY_SCROLLER_TYPE);
  backdrop->setZOrder(-1000);
  object(*backdrop, {400, 300}, 400, 200, "tile");
  object(*level, {300, 300}, 80, 80, "crate");
  struct Row {
    bool background;
    Vec2 at;
    const char* selected;
  };
  const Row rows[] = {
      {false, {300, 300}, "crate"},  // over both: the level object
      {false, {550, 300}, "none"},   // over the tile only: nothing to pick, cleared
      {true, {300, 300}, "tile"},    // over both: the backdrop's tile
      {true, {100, 100}, "none"},    // over nothing: cleared by the router
  };
  for (const Row& r : rows) {
    EditorSelection::set(nullptr);
    LoopingSelection::reset();
    LoopingSelection::setBackgroundSelection(r.background);
    click(r.at);
    EXPECT_EQ(nameOf(EditorSelection::get()), r.selected)
        << (r.background ? "background" : "foreground") << " picking at " << r.at.x;
  }
}

TEST_F(SelectionTest, TheObjectsReceiversAssignAndReparentThroughTheEditorsState) {
  object(*level, {100, 100}, 40, 40, "held button");  // where the drags start
  Node* target = object(*level, {400, 300}, 80, 80, "target");
  Node* child = object(*level, {600, 300}, 40, 40, "child");
  // A reference drag: the callback installed at the press gets the node released over.
  std::vector<std::string> assigned;
  setCurrentState(STATE_ASSIGN_REF);
  RefAssignmentManager::setAssignCallback([&](Node* n) { assigned.push_back(nameOf(n)); });
  moveTo({100, 100}, {400, 300}, MOUSE_LEFT);
  EXPECT_EQ(RefAssignmentManager::getAssignedNode(), target);
  release({400, 300});
  EXPECT_EQ(assigned, std::vector<std::string>{"target"});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(RefAssignmentManager::getAssignedNode(), nullptr);
  EXPECT_FALSE(RefAssignmentManager::hasAssignCallback());
  // Without a callback nothing is assigned and the hovered node stays recorded.
  RefAssignmentManager::setAssignedNode(target);
  RefAssignmentManager::performAssignment();
  EXPECT_EQ(RefAssignmentManager::getAssignedNode(), target);
  // A re-parent drag: the selection goes under the node released over, where it stood.
  EditorSelection::set(child);
  setCurrentState(STATE_ATTACH_NODE);
  moveTo({400, 300}, {100, 100}, MOUSE_LEFT);
  moveTo({100, 100}, {400, 300}, MOUSE_LEFT);
  EXPECT_EQ(currentAttachedNode(), target);
  release({400, 300});
  EXPECT_EQ(child->parent(), target);
  EXPECT_EQ(child->worldPosition(), Vec2(600, 300));
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(currentAttachedNode(), nullptr);
}

}  // namespace
}  // namespace quop::testing
