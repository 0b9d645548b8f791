#include "editor/inspector_rollup.h"

#include <gtest/gtest.h>

#include "editor/editor_setup.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "tests/editor/editor_fixture.h"

namespace quop::testing {
namespace {

class InspectorRollupTest : public EditorTest {};

// Every test sets the editor up again over the same table: the rows must not pile up, or a
// long run of set-ups makes each lookup walk all the earlier ones.
TEST_F(InspectorRollupTest, SettingTheEditorUpAgainKeepsOneBuilderPerKind) {
  const size_t rows = rollupBuilderCount();
  ASSERT_GT(rows, 0u);
  const RollupBuilder* transform = findRollupBuilder(GC_TRANSFORM_TYPE);
  ASSERT_NE(transform, nullptr);
  setupEditor();
  setupEditor();
  EXPECT_EQ(rollupBuilderCount(), rows);
  EXPECT_NE(findRollupBuilder(GC_TRANSFORM_TYPE), nullptr);
  EXPECT_NE(findRollupBuilder(GC_USER_TYPE + 77), nullptr);
}

TEST_F(InspectorRollupTest, ALaterRowTakesOverItsRangeAndTheSameRangeIsReplaced) {
  clearRollupBuilders();
  int built = 0;
  auto builder = [&built](int id) {
    return [&built, id](GameObject&, Component&) -> std::shared_ptr<InspectorRollup> {
      built = id;
      return nullptr;
    };
  };
  registerRollupBuilder(10, 20, builder(1));
  registerRollupBuilder(15, 15, builder(2));
  registerRollupBuilder(10, 20, builder(3));
  EXPECT_EQ(rollupBuilderCount(), 2u);
  auto node = Node::create("object");
  GameObject& go = *node->gameObject();
  Component& c = *go.add<Transform>();
  auto call = [&](int type) {
    built = 0;
    const RollupBuilder* b = findRollupBuilder(type);
    if (b) (*b)(go, c);
    return built;
  };
  // The replaced wide row is now the latest, so it covers 15 too.
  EXPECT_EQ(call(12), 3);
  EXPECT_EQ(call(15), 3);
  EXPECT_EQ(call(9), 0);
  EXPECT_EQ(call(21), 0);
  setupEditor();
}

}  // namespace
}  // namespace quop::testing
