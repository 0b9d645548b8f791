// LevelDesigner: the current level, and nodes added, removed and destroyed in it.
#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "level/level_designer.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

class LevelDesignerTest : public EngineTest {
 protected:
  Node* makeLevel() {
    LevelDesigner::replaceLevel(Node::create("level"));
    director().applySceneChanges();
    return LevelDesigner::getCurrentLevel();
  }
};

TEST_F(LevelDesignerTest, TheReplacedLevelBecomesCurrentAtTheNextSceneChange) {
  Node* first = makeLevel();
  LevelDesigner::replaceLevel(Node::create("second"));
  EXPECT_EQ(LevelDesigner::getCurrentLevel(), first);  // both exist for the rest of the frame
  steps(1);
  EXPECT_EQ(LevelDesigner::getCurrentLevel()->name(), "second");
  EXPECT_EQ(LevelDesigner::getRoot(), LevelDesigner::getCurrentLevel());
}

TEST_F(LevelDesignerTest, AddRemoveAndDestroyWorkOnTheCurrentLevelWithoutAParent) {
  Node* level = makeLevel();
  Node* a = LevelDesigner::addObject(Node::create("a"), nullptr);
  ASSERT_EQ(a->parent(), level);
  std::unique_ptr<Node> kept = LevelDesigner::removeObject(a, nullptr);
  ASSERT_EQ(kept.get(), a);  // not freed
  EXPECT_EQ(level->childCount(), 0u);
  Node* b = LevelDesigner::addObject(std::move(kept), nullptr);
  Handle<Node> watch(b);
  LevelDesigner::destroyObject(b, nullptr);
  EXPECT_FALSE(watch);
  EXPECT_FALSE(LevelDesigner::removeObject(level, level));  // not its own child
}

TEST_F(LevelDesignerTest, DestroyingANodeUnderAnotherParentTakesItOutOfThatParentFirst) {
  Node* level = makeLevel();
  Node* box = level->addChild(Node::create("box"));
  Node* inner = box->addChild(Node::create("inner"));
  inner->addChild(Node::create("leaf"));
  Handle<Node> watch(inner);
  LevelDesigner::destroyObject(inner, level);  // `level` is not its parent
  EXPECT_FALSE(watch);
  EXPECT_EQ(box->childCount(), 0u);  // its real parent holds no freed child
  steps(2);                          // and nothing frees it a second time
  EXPECT_EQ(level->childCount(), 1u);
}

}  // namespace
}  // namespace quop
