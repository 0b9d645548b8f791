// Levels and prefabs saved under relative names land in the documents folder and are read
// from there ahead of the data tree; other saved names never shadow the data tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/data_files.h"
#include "persist/persist_files.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

class SavedDataFoldersTest : public PersistTest {
 protected:
  // A level of `children` empty nodes in the data tree, or saved under `name`.
  static std::unique_ptr<Node> levelOf(int children) {
    auto level = Node::create();
    for (int i = 0; i < children; ++i) level->addChild(Node::create());
    return level;
  }
  static size_t childrenRead(const std::string& name) {
    LoadedImage image = PlutoPersist::load({}, name);
    return image.node ? image.node->childCount() : 999;
  }
};

TEST_F(SavedDataFoldersTest, ASavedLevelOrPrefabIsReadInPlaceOfTheDataTreesFile) {
  for (const char* name : {"data/level/level_1-2.dat", "data/prefab/something.prefab"}) {
    SCOPED_TRACE(name);
    auto shipped = root() / name;
    std::filesystem::create_directories(shipped.parent_path());
    ASSERT_TRUE(PlutoPersist::save({}, levelOf(1).get(), shipped.string()));
    EXPECT_EQ(childrenRead(name), 1u) << "the data tree's own";
    ASSERT_TRUE(PlutoPersist::save({}, levelOf(3).get(), name));
    EXPECT_TRUE(std::filesystem::exists(documents() / name));
    EXPECT_EQ(childrenRead(name), 3u) << "the saved one, at once";
  }
  // Another name saved below the documents folder does not stand in for the data tree's.
  auto shipped = root() / "data/gfx/thing.dat";
  std::filesystem::create_directories(shipped.parent_path());
  ASSERT_TRUE(PlutoPersist::save({}, levelOf(1).get(), shipped.string()));
  ASSERT_TRUE(PlutoPersist::save({}, levelOf(2).get(), "data/gfx/thing.dat"));
  EXPECT_EQ(childrenRead("data/gfx/thing.dat"), 1u);
  EXPECT_FALSE(PlutoPersist::save({}, levelOf(2).get(), "data/level/../../outside.dat"));
}

// A later start (the persistence set up afresh) finds what an earlier run saved.
TEST_F(SavedDataFoldersTest, SavedLevelsAreFoundAgainAfterARestart) {
  ASSERT_TRUE(PlutoPersist::save({}, levelOf(2).get(), "data/level/level_4-4.dat"));
  unmountDataFolders();
  EXPECT_FALSE(dataFileExists("data/level/level_4-4.dat"));
  setupPersist();
  EXPECT_EQ(childrenRead("data/level/level_4-4.dat"), 2u);
}

}  // namespace
}  // namespace quop
