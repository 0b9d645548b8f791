// The editor-object node and its five receivers against a stand-in editor: selection by
// click, re-parent and reference drags, passivity in play; the camera area and trigger marks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/constants.h"
#include "core/user_data_desc.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/transform.h"
#include "level/camera_area.h"
#include "level/editor_hooks.h"
#include "level/editor_object.h"
#include "level/parallax_backdrop.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

// The editor's state as far as the receivers use it.
struct FakeEditor {
  // Handlers read and write this through the hooks. A test starts a drag by setting
  // STATE_ATTACH_NODE or STATE_ASSIGN_REF by hand, and the release is expected to bring it back to
  // STATE_FREE.
  int state = STATE_FREE;
  Node* attached = nullptr;
  Node* selected = nullptr;
  // Nodes offered since the last clear, in the order they were offered. The pointers don't own the
  // nodes.
  std::vector<Node*> candidates;
  bool backgroundSelection = false;
  int index = 0;
  Node* assigned = nullptr;
  // The pending reference assignment. While it is empty, performAssignment returns early and
  // leaves `assigned` as it was.
  std::function<void(Node*)> callback;
  std::vector<Node*> assignments;

  // Starts at the node itself and climbs its parents, so a tile counts through the scroller above
  // it. A null node gives false.
  static bool inBackdrop(Node* n) {
    for (; n; n = n->parent())
      if (n->gameObject() && n->gameObject()->find(GAMEPLAY_SCROLLER_TYPE)) return true;
    return false;
  }
  // Each hook captures `this`, so this object has to stay alive and in place for as long as the
  // hooks may be called.
  void install() {
    EditorHooks h;
    h.currentState = [this] { return state; };
    h.setCurrentState = [this](int s) { state = s; };
    h.currentAttachedNode = [this] { return attached; };
    h.setCurrentAttachedNode = [this](Node* n) { attached = n; };
    h.selection = [this] { return selected; };
    h.setSelection = [this](Node* n) { selected = n; };
    h.clearCandidates = [this] { candidates.clear(); };
    // The comparison works both ways: with backgroundSelection off only nodes outside a backdrop
    // get in, with it on only nodes inside one do. The two kinds never mix in one list.
    h.addCandidate = [this](Node& n) {
      if (inBackdrop(&n) == backgroundSelection) candidates.push_back(&n);
    };
    // An empty list yields null, which is how a click on nothing ends up clearing the selection.
    h.firstCandidate = [this]() -> Node* { return candidates.empty() ? nullptr : candidates[0]; };
    h.setSelectionIndex = [this](int i) { index = i; };
    h.assignedNode = [this] { return assigned; };
    h.setAssignedNode = [this](Node* n) { assigned = n; };
    // Needs both a node and a callback. Both are dropped only after the callback has run, so a
    // second call finds nothing to do and one drag assigns once.
    h.performAssignment = [this] {
      if (!assigned || !callback) return;
      callback(assigned);
      assigned = nullptr;
      callback = nullptr;
    };
    installEditorHooks(std::move(h));
  }
};

class EditorObjectTest : public LevelTest {
 protected:
  // The game state is set to GS_EDITOR because the handlers refuse clicks in play. The level is
  // read back from the director after the change is applied, since `l` has been moved from by
  // then.
  void SetUp() override {
    LevelTest::SetUp();
    setGameState(GS_EDITOR);
    editor.install();
    auto l = Node::create("level");
    director().replaceScene(std::move(l));
    director().applySceneChanges();
    level = director().currentScene();
  }
  // Without a parent the object goes under the level. `at` is local to the parent, so it is a
  // world position only when the parent is neither moved, turned nor scaled.
  Node* object(Vec2 at, Node* parent = nullptr) {
    Node* n = (parent ? parent : level)->addChild(createEmptyObject());
    n->setPosition(at);
    return n;
  }
  static EventReceiver& receiver(Node* n) { return *n->gameObject()->get<EventReceiver>(); }
  static Event mouse(EventType type, Vec2 at, int button = 1) {
    Event e;
    e.type = type;
    e.button = button;
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  // Calls the handler of `n` directly, without a hit test first. A test can therefore send an
  // event to one node with a point that lies elsewhere.
  bool press(Node* n, Vec2 at) {
    return tileObjectHandleMouseEvent(receiver(n), mouse(EventType::MouseButtonDown, at));
  }
  bool release(Node* n, Vec2 at) {
    return tileObjectHandleMouseEvent(receiver(n), mouse(EventType::MouseButtonUp, at));
  }
  FakeEditor editor;
  Node* level = nullptr;
};

// Tracking lasts from press to release, and the choice is made on release. The index check shows
// that a selection also sets the index, which starts at 0 here, to 1.
TEST_F(EditorObjectTest, AClickSelectsTheFirstObjectUnderThePointer) {
  Node* a = object({300, 300});
  EXPECT_TRUE(press(a, {300, 300}));
  EXPECT_TRUE(isMouseTracking(*a));
  EXPECT_TRUE(release(a, {300, 300}));
  EXPECT_FALSE(isMouseTracking(*a));
  EXPECT_EQ(editor.selected, a);
  EXPECT_EQ(editor.index, 1);
  // Clicking where nothing is offered clears the selection.
  Node* b = object({700, 300});
  press(b, {700, 300});
  // The release goes to b, but its point lies away from both objects. That point decides the
  // result, not the place of the press, so the candidate list stays empty and a is deselected.
  EXPECT_TRUE(release(b, {10, 10}));
  EXPECT_EQ(editor.selected, nullptr);
}

TEST_F(EditorObjectTest, PressingOnOneObjectAndReleasingOnAnotherChangesNothingButIsClaimed) {
  Node* a = object({300, 300});
  Node* b = object({600, 300});
  // Selecting a beforehand makes either wrong outcome visible: a switch to b, or a cleared
  // selection.
  editor.selected = a;
  EXPECT_TRUE(press(a, {300, 300}));
  EXPECT_TRUE(release(b, {600, 300}));
  EXPECT_EQ(editor.selected, a);
  EXPECT_EQ(editor.state, STATE_FREE);
  // The release went to b, so a is still tracking the mouse. Losing focus is the other way for
  // tracking to end.
  tileObjectHandleLostFocus(receiver(a));
  EXPECT_FALSE(isMouseTracking(*a));
}

TEST_F(EditorObjectTest, ABackdropTileIsPassedOverUnlessBackgroundSelectionIsOn) {
  writePng("data/gfx/layer.png", 2000, 800, kBlue);
  writeFile("data/gfx/layer.yaml", "image: layer.png\n");
  Node* backdrop =
      level->addChild(createParallaxScroller_V2({{"data/gfx/layer.yaml", 1, 0, 0, 384, {}, {}}}));
  // One update is run by hand before the first tile is fetched, as no frame is stepped in this
  // test.
  updateParallaxScroller(
      *static_cast<UserComponent*>(backdrop->gameObject()->find(GAMEPLAY_SCROLLER_TYPE)));
  Node* tile = backdrop->child(0);
  press(tile, {500, 400});
  release(tile, {500, 400});
  EXPECT_EQ(editor.selected, nullptr);  // nothing but the backdrop there
  // The object shares the point with the tile, yet the events still go to the tile. Selecting a
  // shows that the receiver of a click only starts the search and need not be its result.
  Node* a = object({500, 400});
  press(tile, {500, 400});
  release(tile, {500, 400});
  EXPECT_EQ(editor.selected, a);
  // Turning the filter round now keeps a out, although it still lies under the pointer, and lets
  // the backdrop's nodes in.
  editor.backgroundSelection = true;
  press(tile, {500, 400});
  release(tile, {500, 400});
  ASSERT_TRUE(editor.selected);
  EXPECT_TRUE(FakeEditor::inBackdrop(editor.selected));
}

// Play is recognised in two independent ways: by the game state, or by STATE_TRYOUT while the game
// state is still GS_EDITOR. Each is tried alone.
TEST_F(EditorObjectTest, DuringTestPlayAClickIsNotClaimedAndSelectsNothing) {
  Node* a = object({300, 300});
  for (int how : {0, 1}) {
    if (how == 0) {
      setGameState(GS_GAMING);
    } else {
      // Undoes the first round's GS_GAMING. Otherwise the second round would pass without
      // STATE_TRYOUT having any effect.
      setGameState(GS_EDITOR);
      editor.state = STATE_TRYOUT;
    }
    EXPECT_FALSE(press(a, {300, 300}));
    EXPECT_FALSE(release(a, {300, 300}));
    EXPECT_FALSE(isMouseTracking(*a));
    EXPECT_EQ(editor.selected, nullptr);
  }
  // Enter and leave are claimed and do nothing outside the drags.
  EXPECT_TRUE(tileObjectHandleMouseEnter(receiver(a), mouse(EventType::MouseAxes, {300, 300})));
  // The state is still STATE_TRYOUT from the last round, so entering is claimed but draws no
  // outline.
  EXPECT_FALSE(receiver(a).outline);
}

// The child's new local position is its world position minus the parent's: (650, 420) - (400, 100)
// = (250, 320). Rotation and scale are not undone. Under scale 2 the child therefore lands at (400
// + 500, 100 + 640) = (900, 740).
TEST_F(EditorObjectTest, ReParentingKeepsTheWorldPlaceUnderATranslatedParentOnly) {
  struct Case {
    const char* what;
    double rotation, scale;
    bool stays;
  };
  // Parents from earlier rounds stay in the level at the same point. The right one is still used
  // because entering it has made it the attached node.
  for (const Case& c : {Case{"translated", 0, 1, true}, Case{"rotated", 0.5, 1, false},
                        Case{"scaled", 0, 2, false}}) {
    Node* parent = object({400, 100});
    parent->transform()->setRotation(c.rotation);
    parent->transform()->setScale(c.scale);
    Node* child = object({650, 420});
    Vec2 before = child->worldPosition();
    editor.selected = child;
    editor.state = STATE_ATTACH_NODE;
    // Entering during the drag notes the parent as target and outlines it. The release below acts
    // on that note, so this call must come first.
    tileObjectHandleMouseEnter(receiver(parent), mouse(EventType::MouseAxes, {400, 100}));
    EXPECT_TRUE(receiver(parent).outline);
    EXPECT_EQ(editor.attached, parent);
    EXPECT_TRUE(release(parent, {400, 100}));  // the press began on the attach button
    EXPECT_EQ(child->parent(), parent) << c.what;
    EXPECT_EQ(child->position(), (Vec2{250, 320})) << c.what;
    EXPECT_EQ(child->worldPosition() == before, c.stays) << c.what;
    EXPECT_FALSE(receiver(parent).outline);
    EXPECT_EQ(editor.state, STATE_FREE);
    EXPECT_EQ(editor.attached, nullptr);
  }
}

// The target is one shared value, so a leave event clears it whichever object it comes from. Here
// b is entered before a is left, and the release on b then finds no target.
TEST_F(EditorObjectTest, LeavingAnyObjectClearsTheTargetAndARefusedParentChangesNothing) {
  Node* a = object({100, 100});
  Node* b = object({200, 100});
  Node* child = object({500, 500});
  editor.selected = child;
  editor.state = STATE_ATTACH_NODE;
  tileObjectHandleMouseEnter(receiver(a), mouse(EventType::MouseAxes, {100, 100}));
  tileObjectHandleMouseEnter(receiver(b), mouse(EventType::MouseAxes, {200, 100}));
  tileObjectHandleMouseLeave(receiver(a), mouse(EventType::MouseAxes, {200, 100}));
  EXPECT_EQ(editor.attached, nullptr);
  release(b, {200, 100});
  EXPECT_EQ(child->parent(), level);
  // A node under its own child, or under itself, stays where it is.
  Node* inner = object({0, 0}, child);
  // The first argument is the new parent, the second the node to move. Putting child under inner
  // would close a loop in the tree, so the call must change nothing. A null parent is refused as
  // well.
  editorAssignChildNode(inner, child);
  editorAssignChildNode(child, child);
  editorAssignChildNode(nullptr, child);
  EXPECT_EQ(child->parent(), level);
  EXPECT_EQ(inner->parent(), child);
}

TEST_F(EditorObjectTest, AReferenceDragAssignsTheNodeUnderThePointerOnce) {
  Node* target = object({100, 100});
  editor.state = STATE_ASSIGN_REF;
  // Stands in for the field waiting for a reference. Each call adds an entry, so a double
  // assignment would show up in the list.
  editor.callback = [this](Node* n) { editor.assignments.push_back(n); };
  tileObjectHandleMouseEnter(receiver(target), mouse(EventType::MouseAxes, {100, 100}));
  EXPECT_EQ(editor.assigned, target);
  EXPECT_TRUE(receiver(target).outline);
  release(target, {100, 100});
  EXPECT_EQ(editor.assignments, (std::vector<Node*>{target}));
  EXPECT_FALSE(receiver(target).outline);
  EXPECT_EQ(editor.state, STATE_FREE);
  // With an assigned node but nothing pending: only the outline goes, the node stays noted.
  editor.state = STATE_ASSIGN_REF;
  tileObjectHandleMouseEnter(receiver(target), mouse(EventType::MouseAxes, {100, 100}));
  // The release above used up the callback, so the fake's performAssignment returns before
  // clearing anything. That is why the target is still noted and the list still has one entry.
  editorAssignComponent();
  EXPECT_FALSE(receiver(target).outline);
  EXPECT_EQ(editor.assigned, target);
  EXPECT_EQ(editor.assignments.size(), 1u);
}

TEST_F(EditorObjectTest, TileAndEmptyObjectsCarryTheFiveReceiversOverTheirPicture) {
  // The picture's size gives the receiver's area, centred on the node: 60 x 40 leads to x = -60 /
  // 2 = -30 and y = -40 / 2 = -20.
  writePng("data/gfx/Item/box.png", 60, 40, kRed);
  writeFile("data/gfx/Item/box.yaml", "image: Item/box.png\n");
  auto tile = createTileObject("Item/box.yaml");
  auto& r = receiver(tile.get());
  EXPECT_EQ(r.x, -30);
  EXPECT_EQ(r.y, -20);
  EXPECT_EQ(r.width, 60);
  EXPECT_EQ(r.height, 40);
  EXPECT_TRUE(r.mouseHandler && r.lostFocusHandler && r.hittestHandler && r.mouseEnterHandler &&
              r.mouseLeaveHandler);
  EXPECT_FALSE(isMouseTracking(*tile));
  auto empty = createEmptyObject();
  EXPECT_EQ(receiver(empty.get()).width, 200);
  EXPECT_EQ(receiver(empty.get()).y, -37.5);
  // The handlers come back with a stored object.
  auto copy = PlutoPersist::loadFromBuffer({}, *PlutoPersist::saveToBuffer({}, Value(tile.get())));
  ASSERT_TRUE(copy.node);
  // Compares with the handlers of the original tile: a loaded object must refer to the same
  // functions, not merely have some handler set. `r` points into `tile`, which has to live until
  // here.
  EXPECT_EQ(receiver(copy.node.get()).mouseHandler, r.mouseHandler);
  EXPECT_EQ(receiver(copy.node.get()).hittestHandler, r.hittestHandler);
}

TEST_F(EditorObjectTest, CameraAreasHideInPlayAndTheTriggerDoesNothing) {
  Node* area = addMarker(*level, {10, 20}, GAMEPLAY_CAMERA_AREA_TYPE);
  auto* comp = static_cast<UserComponent*>(area->gameObject()->find(GAMEPLAY_CAMERA_AREA_TYPE));
  initCameraAreaComponent(*comp);
  EXPECT_TRUE(comp->hasRenderFunction());
  for (const char* fn : {"onPreStart", "onStart"}) {
    // Needed in each round, because the first function has already disabled the area and the
    // second would then pass without doing anything.
    area->setEnabled(true);
    comp->call(fn);
    EXPECT_FALSE(area->enabled()) << fn;
  }
  Node* trigger = addMarker(*level, {0, 0}, GAMEPLAY_CAMERATRIGGER_TYPE);
  auto* t = static_cast<UserComponent*>(trigger->gameObject()->find(GAMEPLAY_CAMERATRIGGER_TYPE));
  initCameraTriggerComponent(*t);
  EXPECT_TRUE(t->functions().empty());
  EXPECT_FALSE(t->updateFunction());
  // The fallbacks of -1 and true differ from the expected values, so a missing field fails the
  // test instead of passing for a default.
  EXPECT_EQ(t->extraData()->getNumber("collisionCount", -1), 0);
  EXPECT_FALSE(t->extraData()->getBool("allowRepeatTrigger", true));
  auto responder = t->extraData()->get("responder").asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(responder);
  // The responder starts as a typed but empty slot: its value is nil, and its type is the
  // wildcard.
  EXPECT_TRUE(responder->get().isNil());
  EXPECT_EQ(responder->getTypename().asInt(), WILDCARD_TYPE);
}

}  // namespace
}  // namespace quop::testing
