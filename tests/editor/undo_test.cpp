// The undo layer: the provider keeps nothing and never notifies, records name their nodes
// without owning them, and a record's own undo and redo do what its kind says.
#include <gtest/gtest.h>

#include <memory>

#include "editor/undo.h"
#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "tests/editor/editor_fixture.h"

namespace quop::testing {
namespace {

int notified = 0;
void countNotice(Action*) { ++notified; }
void otherNotice(Action*) {}

class UndoTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    notified = 0;
    level = open();
  }
  Node* level = nullptr;
};

TEST_F(UndoTest, TheProviderDropsEveryRecordAndTheNodesItNamesStayAsTheyAre) {
  UndoProvider::addNotifier(countNotice);
  Node* placed = object(*level, {100, 100});
  Node* copy = object(*level, {200, 100});
  Handle<Node> placedAlive(placed), copyAlive(copy);
  UndoProvider::cacheAction(std::make_unique<AddObjectAction>(placed));
  UndoProvider::cacheAction(std::make_unique<CloneObjectAction>(copy));
  UndoProvider::cacheAction(std::make_unique<MoveObjectAction>(placed));
  UndoProvider::cacheAction(std::make_unique<RotateScaleObjectAction>(copy));
  UndoProvider::undo();
  UndoProvider::clear();
  UndoProvider::redo();
  steps(2);
  EXPECT_FALSE(UndoProvider::canUndo());
  EXPECT_FALSE(UndoProvider::canRedo());
  EXPECT_EQ(notified, 0);
  ASSERT_TRUE(placedAlive);
  ASSERT_TRUE(copyAlive);
  EXPECT_EQ(placed->parent(), level);
  EXPECT_EQ(copy->parent(), level);
  EXPECT_EQ(placed->position(), Vec2(100, 100));
}

TEST_F(UndoTest, RemovingANotifierTakesOutOneEntryAndNothingElse) {
  UndoProvider::addNotifier(countNotice);
  UndoProvider::addNotifier(countNotice);
  UndoProvider::addNotifier(otherNotice);
  UndoProvider::removeNotifier(countNotice);
  EXPECT_EQ(UndoProvider::notifierCount(), 3u);  // the editor scene's own is the first
  UndoProvider::removeNotifier([](Action*) {});
  EXPECT_EQ(UndoProvider::notifierCount(), 3u);
  UndoProvider::removeNotifier(countNotice);
  UndoProvider::removeNotifier(countNotice);
  EXPECT_EQ(UndoProvider::notifierCount(), 2u);
}

TEST_F(UndoTest, EachRecordTakesItsEditBackAndAppliesItAgain) {
  LogCapture log;
  // A placed object: undone it leaves the level and the record holds it; redone it is back.
  Node* placed = object(*level, {10, 20});
  AddObjectAction add(placed);
  add.undo();
  EXPECT_EQ(add.held(), placed);
  EXPECT_EQ(placed->parent(), nullptr);
  add.redo();
  EXPECT_EQ(placed->parent(), level);
  EXPECT_EQ(add.held(), nullptr);
  add.cleanupUndo();
  EXPECT_TRUE(log.contains("cleanup add undo - do nothing"));
  // Cleaning up its redo frees the object.
  Handle<Node> placedAlive(placed);
  add.undo();
  add.cleanupRedo();
  EXPECT_TRUE(log.contains("cleanup add redo - delete object"));
  EXPECT_FALSE(placedAlive);

  // Moves and corner drags put back the values of either end.
  Node* moved = object(*level, {1, 2});
  MoveObjectAction move(moved);
  moved->setPosition({30, 40});
  move.cx = 30;
  move.cy = 40;
  move.undo();
  EXPECT_EQ(moved->position(), Vec2(1, 2));
  move.redo();
  EXPECT_EQ(moved->position(), Vec2(30, 40));
  RotateScaleObjectAction turn(moved);
  turn.cr = 0.5;
  turn.csx = 2;
  turn.csy = 3;
  turn.redo();
  EXPECT_DOUBLE_EQ(moved->transform()->rotation(), 0.5);
  EXPECT_EQ(moved->transform()->scale(), Vec2(2, 3));
  turn.undo();
  EXPECT_DOUBLE_EQ(moved->transform()->rotation(), 0);
  EXPECT_EQ(moved->transform()->scale(), Vec2(1, 1));

  // A re-parenting moves the node between its parents at each one's local position.
  Node* parent = object(*level, {500, 0});
  moved->reparent(parent);
  moved->setPosition({-470, 40});
  AttachNodeAction attach(moved, level, parent, {30, 40}, {-470, 40});
  attach.undo();
  EXPECT_EQ(moved->parent(), level);
  EXPECT_EQ(moved->position(), Vec2(30, 40));
  attach.redo();
  EXPECT_EQ(moved->parent(), parent);
  EXPECT_EQ(moved->position(), Vec2(-470, 40));

  // A removed object is the record's: undone it is back in the level.
  Node* removedNode = object(*level, {7, 7});
  RemoveObjectAction remove(level->removeChild(removedNode));
  remove.undo();
  EXPECT_EQ(removedNode->parent(), level);
  remove.cleanupRedo();
  EXPECT_TRUE(log.contains("cleanup remove redo - do nothing"));
  EXPECT_EQ(removedNode->parent(), level);
}

}  // namespace
}  // namespace quop::testing
