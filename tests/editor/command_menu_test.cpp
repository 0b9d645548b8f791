// The command menu: its entries around the centre, fired by a release of any button; Remove,
// Clone and Save Prefab on the selection (or only closing without one); Exit; and Update
// script's boot repair and far-node sweep.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/constants.h"
#include "editor/command_menu.h"
#include "editor/editor_notice.h"
#include "editor/editor_parts.h"
#include "engine/base/log.h"
#include "engine/scene/user_component.h"
#include "mechanics/boot.h"
#include "persist/persist_files.h"
#include "persist/pluto_persist.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/editor_fixture.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

struct EntryPlace {
  const char* caption;
  Vec2 at;
};
// Where each entry stands, in the order they are made.
const EntryPlace kEntries[] = {
    {"Add", {712, 284}},  {"Remove", {712, 484}},      {"Clone", {512, 584}},
    {"Exit", {512, 184}}, {"Tryout", {312, 484}},      {"Load", {162, 484}},
    {"Save", {312, 284}}, {"Save Prefab", {162, 284}}, {"Update script", {662, 184}},
};
Vec2 entryAt(const std::string& caption) {
  for (const auto& e : kEntries)
    if (caption == e.caption) return e.at;
  ADD_FAILURE() << "no entry " << caption;
  return {};
}

class CommandMenuTest : public EditorTest {
 protected:
  // Opens the menu with a right press away from the entries and lets go over `entry` with
  // `button`.
  void choose(const std::string& entry, int button = 2) {
    press({40, 40}, 2);
    ASSERT_EQ(currentState(), STATE_MENUOPEN);
    release(entryAt(entry), button);
    steps(1);
  }
};

TEST_F(CommandMenuTest, NineEntriesStandAroundTheCentreAndARightReleaseElsewhereOnlyCloses) {
  Node* level = open();
  Node* crate = object(*level, {500, 400});
  press({40, 40}, 2);
  EXPECT_EQ(currentState(), STATE_MENUOPEN);
  const auto& entries = commandMenuEntries();
  ASSERT_EQ(entries.size(), std::size(kEntries));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i]->getPos(), kEntries[i].at) << kEntries[i].caption;
    EXPECT_TRUE(UIManager::hasWidget(*entries[i]));
    // The hit box is centred on the entry's place.
    EXPECT_DOUBLE_EQ(entries[i]->input()->x, -entries[i]->getRect().x / 2);
  }
  std::vector<std::shared_ptr<MenuButton>> shown = entries;
  release({40, 40}, 2);
  steps(1);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_TRUE(commandMenuEntries().empty());
  for (const auto& e : shown) EXPECT_EQ(e->node(), nullptr);
  EXPECT_EQ(crate->parent(), level) << "nothing else happened";
  EXPECT_EQ(level->childCount(), 1u);
}

TEST_F(CommandMenuTest, CloneCopiesTheSelectionToTheLevelsTopWithoutItsFrameAndSelectsNothing) {
  Node* level = open();
  Node* holder = object(*level, {300, 300}, 64, 64, "holder");
  Node* child = object(*holder, {40, -20}, 32, 32, "child");
  object(*child, {5, 5}, 8, 8, "grandchild");
  EditorSelection::set(child);
  for (int button : {1, 2, 3}) {  // any button's release fires
    SCOPED_TRACE(button);
    EditorSelection::set(child);
    const size_t before = level->childCount();
    choose("Clone", button);
    EXPECT_EQ(currentState(), STATE_FREE);
    EXPECT_EQ(EditorSelection::get(), nullptr);
    ASSERT_EQ(level->childCount(), before + 1);
    Node* copy = level->child(level->childCount() - 1);
    EXPECT_EQ(copy->position(), Vec2(40, -20)) << "the child's own position values";
    ASSERT_EQ(copy->childCount(), 1u) << "the subtree and no frame";
    EXPECT_EQ(copy->child(0)->position(), Vec2(5, 5));
    EXPECT_EQ(framesUnder(*child), 0);
  }
}

TEST_F(CommandMenuTest, RemoveFreesTheSelectionAndWithoutASelectionTheEntriesOnlyClose) {
  Node* level = open();
  Node* crate = object(*level, {500, 400});
  object(*crate, {0, 0}, 10, 10);
  Handle<Node> gone(crate);
  EditorSelection::set(crate);
  choose("Remove");
  EXPECT_FALSE(gone) << "freed with its subtree";
  EXPECT_EQ(EditorSelection::get(), nullptr);
  EXPECT_EQ(level->childCount(), 0u);
  EXPECT_EQ(currentState(), STATE_FREE);

  Node* kept = object(*level, {500, 400});
  for (const char* entry : {"Remove", "Clone", "Save Prefab"}) {
    SCOPED_TRACE(entry);
    choose(entry);
    EXPECT_EQ(currentState(), STATE_FREE);
    EXPECT_EQ(level->childCount(), 1u);
    EXPECT_EQ(kept->parent(), level);
  }
  EXPECT_FALSE(std::filesystem::exists(documents() / "data/prefab" / SAVED_PREFAB_NAME));
}

// The prefab lands where the game reads "data/prefab/something.prefab" (the box maker's
// prefab), and a second one replaces the first.
TEST_F(CommandMenuTest, SavePrefabWritesTheSelectionWhereThePrefabIsReadAndReplacesIt) {
  Node* level = open();
  const std::string name = std::string(PREFAB_FOLDER) + SAVED_PREFAB_NAME;
  for (double width : {64.0, 96.0}) {
    SCOPED_TRACE(width);
    Node* crate = object(*level, {123, 45}, width, 64);
    EditorSelection::set(crate);
    choose("Save Prefab");
    EXPECT_EQ(EditorSelection::get(), nullptr);
    EXPECT_EQ(currentState(), STATE_FREE);
    LoadedImage read = PlutoPersist::load({}, name);
    ASSERT_TRUE(read.node);
    EXPECT_EQ(read.node->gameObject()->get<EventReceiver>()->width, width);
    EXPECT_EQ(read.node->position(), Vec2(123, 45)) << "written where it stands";
    EXPECT_EQ(read.node->childCount(), 0u) << "no frame";
  }
  EXPECT_TRUE(std::filesystem::exists(documents() / "data/prefab" / SAVED_PREFAB_NAME));
}

TEST_F(CommandMenuTest, APrefabThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  Node* level = open();
  Node* crate = object(*level, {123, 45}, 64, 64, "old");
  EditorSelection::set(crate);
  choose("Save Prefab");
  const auto file = documents() / "data/prefab" / SAVED_PREFAB_NAME;
  const std::string before = readAll(file);
  ASSERT_FALSE(before.empty());
  crate->setName("new");
  EditorSelection::set(crate);
  LogCapture log;
  {
    UnwritableFolder locked(file.parent_path());
    choose("Save Prefab");
  }
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(log.count("Editor: the prefab could not be saved to " + file.string()), 1u);
  EXPECT_NE(editorNoticeText().find("NOT saved"), std::string::npos) << editorNoticeText();
  EXPECT_EQ(currentState(), STATE_FREE);
}

TEST_F(CommandMenuTest, ExitLeavesTheEditorForTheTitleWithItsKeys) {
  open();
  choose("Exit");
  steps(1);
  EXPECT_FALSE(isEditorOpen());
  EXPECT_FALSE(director().editorMode);
  EXPECT_EQ(gameState(), GS_MAINTITLE);
  EXPECT_EQ(director().currentScene()->name(), "title");
  EXPECT_EQ(currentState(), STATE_INVALID);
  EXPECT_TRUE(commandMenuEntries().empty());
  key(EventType::KeyDown, KEY_ENTER);
  EXPECT_EQ(titleSaw, std::vector<int>{KEY_ENTER});
}

// The sweep takes the level's nodes at the bound or beyond it (a node's own position, from its
// parent), each with its whole subtree; the camera, out there or not, is not the level's.
TEST_F(CommandMenuTest, UpdateScriptSweepsTheLevelsFarNodesAtTheBoundAndClearsTheSelection) {
  Node* level = open();
  const double b = QUADTREE_HALF_SIZE;
  struct Case {
    Vec2 at;
    bool removed;
  };
  const Case cases[] = {
      {{b, 0}, true},      {{-b, 0}, true},          {{0, b}, true},        {{0, -b}, true},
      {{b - 1, 0}, false}, {{-b + 1, b - 1}, false}, {{17675, 900}, false},  // the widest shipped
                                                                             // level's far end
  };
  std::vector<Handle<Node>> nodes;
  for (const Case& c : cases) nodes.emplace_back(object(*level, c.at, 8, 8));
  // Under a near parent, a far child goes; under a far parent, near children go with it.
  Node* nearParent = object(*level, {100, 100});
  Handle<Node> farChild(object(*nearParent, {b, 0}, 8, 8));
  Handle<Node> nearChild(object(*nearParent, {10, 10}, 8, 8));
  Node* farParent = object(*level, {0, -b - 5});
  Handle<Node> underFar(object(*farParent, {1, 1}, 8, 8));
  director().cameraNode()->setPosition({b + 500, 0});
  EditorSelection::set(farParent);
  LogCapture log;
  choose("Update script");
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(!nodes[i], cases[i].removed) << "case " << i;
  EXPECT_FALSE(farChild);
  EXPECT_TRUE(nearChild);
  EXPECT_FALSE(underFar);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  EXPECT_EQ(log.count("Found rogue!"), 6u);
  EXPECT_TRUE(log.contains("Get child: 0"));
  EXPECT_EQ(director().cameraNode()->position(), Vec2(b + 500, 0));
  EXPECT_EQ(currentState(), STATE_FREE);
}

// Setting a boot up afresh binds its functions again but keeps what the designer chose.
TEST_F(CommandMenuTest, UpdateScriptSetsEveryBootUpAgainKeepingItsDesignerFields) {
  Node* level = open();
  Node* holder = object(*level, {100, 100});
  std::vector<UserComponent*> boots;
  for (Node* parent : {level, holder}) {
    Node* n = object(*parent, {10, 10});
    n->addChild(Node::create("leg"));
    UserComponent* c = addUserComponent(*n->gameObject(), GAMEPLAY_BOOT_TYPE);
    initBootComponent(*c);
    c->extraData()->set("direction", -1);
    c->extraData()->set("isCycle", false);
    c->setUpdateFunction(nullptr);  // as a stale file would have it
    boots.push_back(c);
  }
  TablePtr record = boots[0]->extraData();
  const auto fields = record->entries();
  choose("Update script");
  for (UserComponent* c : boots) {
    EXPECT_EQ(c->extraData()->getNumber("direction"), -1);
    EXPECT_FALSE(c->extraData()->getBool("isCycle", true));
    EXPECT_NE(c->updateFunction(), nullptr) << "set up again";
  }
  EXPECT_EQ(boots[0]->extraData(), record) << "the same record";
  EXPECT_EQ(record->entries().size(), fields.size());
}

}  // namespace
}  // namespace quop::testing
