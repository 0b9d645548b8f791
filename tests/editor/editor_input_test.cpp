// The editor's input by state: which events pan, clear the selection, open and close the
// menu, place or drop a new object and tap in test play, and which are ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/editor_input.h"
#include "editor/editor_parts.h"
#include "editor/grid_snap.h"
#include "editor/scroller_selection.h"
#include "tests/editor/editor_fixture.h"

namespace quop::testing {
namespace {

// These tests put the open editor into a state directly, send it events through the director and
// read back the camera, the selection, the state and the recorded taps. One table covers which
// events each state accepts, and the other two tests follow the menu and the placing of a new
// object through several steps. Tap and release handlers registered in SetUp write into the shared
// call list, which has to be emptied before each count that should stand alone.
class EditorInputTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
    GameArbiter::registerTapEvent(recorder("tap"));
    GameArbiter::registerTapReleaseEvent(recorder("release"));
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // The position is fixed and lies away from the edges; the rows vary only the movement and the
  // mask of held buttons.
  static Event panBy(double dx, double dy, int buttons) {
    Event e = mouse(EventType::MouseAxes, {500, 300}, 0);
    e.buttons = buttons;
    e.dx = dx;
    e.dy = dy;
    return e;
  }
  // Returns the event for a table row instead of sending it at once, as the base fixture's `key`
  // does. Down and up use the same key, so they form a pair.
  static Event keyEvent(EventType type) {
    Event e;
    e.type = type;
    e.keycode = KEY_SPACE;
    return e;
  }
  Node* level = nullptr;
};

TEST_F(EditorInputTest, EachStateTakesOnlyItsOwnEvents) {
  struct Row {
    const char* what;
    int state;
    Event event;
    Vec2 camera;  // where the camera ends, from (0, 0)
    bool cleared;
    int taps, releases;
    // The state expected once the event is handled; it equals `state` where the event must not
    // change it.
    int after;
  };
  // A pan moves the camera against the pointer: a drag by (10, 5) takes it from (0, 0) to (-10,
  // -5). The two releases at x 783 and 784 stand on either side of the edge of the pane's strip,
  // so the first clears the selection and the second does not.
  const Row rows[] = {
      {"a middle drag pans",
       STATE_FREE,
       panBy(10, 5, MOUSE_MIDDLE),
       {-10, -5},
       false,
       0,
       0,
       STATE_FREE},
      {"left and middle held: no pan",
       STATE_FREE,
       panBy(10, 5, MOUSE_MIDDLE | MOUSE_LEFT),
       {},
       false,
       0,
       0,
       STATE_FREE},
      {"no pan with the menu open",
       STATE_MENUOPEN,
       panBy(10, 5, MOUSE_MIDDLE),
       {},
       false,
       0,
       0,
       STATE_MENUOPEN},
      {"no pan while placing",
       STATE_PLACEOBJECT,
       panBy(10, 5, MOUSE_MIDDLE),
       {},
       false,
       0,
       0,
       STATE_PLACEOBJECT},
      {"no pan in test play",
       STATE_TRYOUT,
       panBy(10, 5, MOUSE_MIDDLE),
       {},
       false,
       0,
       0,
       STATE_TRYOUT},
      {"a release on empty space clears",
       STATE_FREE,
       mouse(EventType::MouseButtonUp, {783, 100}),
       {},
       true,
       0,
       0,
       STATE_FREE},
      {"not over the pane's strip",
       STATE_FREE,
       mouse(EventType::MouseButtonUp, {784, 100}),
       {},
       false,
       0,
       0,
       STATE_FREE},
      {"nor a right release",
       STATE_FREE,
       mouse(EventType::MouseButtonUp, {100, 100}, 2),
       {},
       false,
       0,
       0,
       STATE_FREE},
      {"nor with a dialog open",
       STATE_DIALOG,
       mouse(EventType::MouseButtonUp, {100, 100}),
       {},
       false,
       0,
       0,
       STATE_DIALOG},
      {"a right press opens the menu",
       STATE_FREE,
       mouse(EventType::MouseButtonDown, {100, 100}, 2),
       {},
       false,
       0,
       0,
       STATE_MENUOPEN},
      {"a right release closes the menu",
       STATE_MENUOPEN,
       mouse(EventType::MouseButtonUp, {100, 100}, 2),
       {},
       false,
       0,
       0,
       STATE_FREE},
      {"a key taps in test play",
       STATE_TRYOUT,
       keyEvent(EventType::KeyDown),
       {},
       false,
       1,
       0,
       STATE_TRYOUT},
      {"its release releases",
       STATE_TRYOUT,
       keyEvent(EventType::KeyUp),
       {},
       false,
       0,
       1,
       STATE_TRYOUT},
      {"the mouse does not tap",
       STATE_TRYOUT,
       mouse(EventType::MouseButtonDown, {100, 100}),
       {},
       false,
       0,
       0,
       STATE_TRYOUT},
      {"keys do not tap in the editor",
       STATE_FREE,
       keyEvent(EventType::KeyDown),
       {},
       false,
       0,
       0,
       STATE_FREE},
      {"nor while placing",
       STATE_PLACEOBJECT,
       keyEvent(EventType::KeyDown),
       {},
       false,
       0,
       0,
       STATE_PLACEOBJECT},
  };
  for (const Row& r : rows) {
    // Calls and camera are reset for each row, since an earlier row may have tapped or panned; the
    // state needs no reset because each row sets its own.
    calls.clear();
    cameraNode->setPosition({0, 0});
    // The crate covers 268 to 332 on both axes, so the presses and releases in the table, at (100,
    // 100) or near the right edge, miss it and count as empty space.
    Node* crate = object(*level, {300, 300}, 64, 64, "crate");
    EditorSelection::set(crate);
    setCurrentState(r.state);
    send(r.event);  // through the director: receivers, the key-handler stack, the router
    EXPECT_EQ(cameraNode->position(), r.camera) << r.what;
    // The crate is selected before each event, so an empty selection afterwards means that the
    // event cleared it.
    EXPECT_EQ(EditorSelection::get() == nullptr, r.cleared) << r.what;
    EXPECT_EQ(count("tap"), r.taps) << r.what;
    EXPECT_EQ(count("release"), r.releases) << r.what;
    EXPECT_EQ(currentState(), r.after) << r.what;
    // Deselected before it is destroyed, so the selection does not refer to a dead object; the
    // step then finishes the round before the next crate is made.
    EditorSelection::set(nullptr);
    LevelDesigner::destroyObject(crate, level);
    steps(1);
  }
}

TEST_F(EditorInputTest, ARightPressInTheFreeStateOpensTheMenuAndOnlyThere) {
  int built = 0, removed = 0;
  // Counters stand in for building and removing the menu, so the test sees how often each is asked
  // for without a real menu.
  editorParts().buildMenu = [&] { ++built; };
  editorParts().removeMenu = [&] { ++removed; };
  setCurrentState(STATE_PLACEOBJECT);
  // Called directly, the function must check the state itself: while an object is being placed it
  // builds nothing.
  openEditorMenu();
  EXPECT_EQ(built, 0);
  setCurrentState(STATE_FREE);
  press({100, 100}, 2);
  EXPECT_EQ(currentState(), STATE_MENUOPEN);
  press({100, 100}, 2);  // no second menu
  release({100, 100}, 2);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(removed, 1);
  // Leaving the scene with the menu open closes it.
  press({100, 100}, 2);
  openScrollerSelection();
  // The step carries out the change of scene; leaving the editor then removes the open menu, the
  // second removal, and invalidates the state.
  steps(1);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(currentState(), STATE_INVALID);
}

TEST_F(EditorInputTest, ANewObjectFollowsThePointerSnappedAndFlooredUntilAPressPlacesOrDropsIt) {
  Node* tile = level->addChild(createTileObject("empty.yaml"));  // a 64 x 64 picture
  EditorSelection::set(tile);
  setCurrentState(STATE_PLACEOBJECT);
  moveTo({}, {100.7, 50.2}, 0);
  // Without a grid the position is rounded down: (100.7, 50.2) becomes (100, 50).
  EXPECT_EQ(tile->position(), Vec2(100, 50));
  cameraNode->setPosition({10, 20});
  moveTo({}, {100.7, 50.2}, MOUSE_RIGHT);  // whatever the buttons
  // The camera's offset is added before rounding down: 110.7 and 70.2 become 110 and 70.
  EXPECT_EQ(tile->position(), Vec2(110, 70));
  cameraNode->setPosition({0, 0});
  GridSnapManager::enablePosition(true);
  GridSnapManager::setGridX(32);
  GridSnapManager::setGridY(32);
  moveTo({}, {100, 100}, 0);
  // The result fits snapping the picture's edge rather than its centre: 64 wide and centred at
  // 100, its left edge at 68 goes to 64, which puts the centre at 96.
  EXPECT_EQ(tile->position(), Vec2(96, 96));
  // A left press away from it places it where it stands, still selected.
  press({600, 400});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(tile->position(), Vec2(96, 96));
  EXPECT_EQ(EditorSelection::get(), tile);

  // Without a picture the object snaps as 64 x 64, whatever its box (200 x 75 would give 100).
  Node* empty = level->addChild(createEmptyObject());
  EditorSelection::set(empty);
  setCurrentState(STATE_PLACEOBJECT);
  moveTo({}, {110, 110}, 0);
  // Taken as 64 wide, the left edge at 78 goes to 64 and the centre to 96; at 200 wide the edge at
  // 10 would go to 0 and the centre to 100.
  EXPECT_EQ(empty->position(), Vec2(96, 96));
  // A right press drops it: deselected first, then freed.
  Handle<Node> alive(empty);
  press({600, 400}, 2);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  // No step has run since the press, so the object is freed within the press itself and `empty`
  // must not be used any more.
  EXPECT_FALSE(alive);
  // With nothing selected a right press only ends the placement.
  setCurrentState(STATE_PLACEOBJECT);
  press({600, 400}, 2);
  EXPECT_EQ(currentState(), STATE_FREE);
  // The tile placed earlier is no longer selected, so the press must leave it in the level.
  EXPECT_EQ(tile->parent(), level);
}

}  // namespace
}  // namespace quop::testing
