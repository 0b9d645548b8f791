#include "editor/command_menu.h"

#include <cmath>
#include <functional>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_notice.h"
#include "editor/editor_parts.h"
#include "editor/editor_scene.h"
#include "editor/editor_selection.h"
#include "editor/level_dialogs.h"
#include "editor/object_palette.h"
#include "editor/test_play.h"
#include "editor/undo.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/level_designer.h"
#include "mechanics/boot.h"
#include "mechanics/level_object.h"
#include "persist/persist_files.h"
#include "persist/pluto_persist.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  std::vector<std::shared_ptr<MenuButton>> entries;
};
State& state() { return resettableState<State>("editor.commandMenu"); }

struct Entry {
  const char* caption;
  const char* picture;
  double dx, dy;  // from the screen's centre (512, 384)
  std::function<void()> command;
};

void exitCommand() {
  logInfo("Exit button click detected!");
  // The editor scene's exit closes the menu and removes the controls.
  leaveEditor();
}

void loadCommand() {
  closeEditorMenu();
  openLevelDialog(LevelDialogKind::Load);
}

void saveCommand() {
  // The frame is never written with the level.
  EditorSelection::set(nullptr);
  closeEditorMenu();
  openLevelDialog(LevelDialogKind::Save);
}

void tryoutCommand() {
  closeEditorMenu();
  startTryout();
}

const std::vector<Entry>& entryTable() {
  static const std::vector<Entry> table = {
      {"Add", "add_button.yaml", 200, -100, openObjectSelection},
      {"Remove", "remove_button.yaml", 200, 100, removeSelectedObject},
      {"Clone", "clone_button.yaml", 0, 200, cloneSelectedObject},
      {"Exit", "exit_button.yaml", 0, -200, exitCommand},
      {"Tryout", "tryout_button.yaml", -200, 100, tryoutCommand},
      {"Load", "load_button.yaml", -350, 100, loadCommand},
      {"Save", "save_button.yaml", -200, -100, saveCommand},
      {"Save Prefab", "save_prefab_button.yaml", -350, -100, saveSelectedAsPrefab},
      {"Update script", "update_script_button.yaml", 150, -200, updateScript},
  };
  return table;
}

void buildMenu() {
  State& s = state();
  for (const Entry& e : entryTable()) {
    auto b = std::make_shared<MenuButton>(e.caption, e.picture);
    b->setPos(512 + e.dx, 384 + e.dy);
    b->clickHandler = e.command;
    UIManager::addWidget(b);
    s.entries.push_back(b);
  }
}

void removeMenu() {
  std::vector<std::shared_ptr<MenuButton>> entries = std::move(state().entries);
  state().entries.clear();
  for (const auto& b : entries) {
    // An entry's own click closes the menu: it lives until its handler has returned.
    keepRecordUntilStepEnd(b);
    UIManager::removeWidgetPurge(*b);
  }
}

bool isFar(const Node& node) {
  if (!node.transform()) return false;
  const Vec2 p = node.position();
  return std::abs(p.x) >= QUADTREE_HALF_SIZE || std::abs(p.y) >= QUADTREE_HALF_SIZE;
}

}  // namespace

void setupCommandMenu() {
  editorParts().buildMenu = buildMenu;
  editorParts().removeMenu = removeMenu;
}

const std::vector<std::shared_ptr<MenuButton>>& commandMenuEntries() { return state().entries; }

void removeSelectedObject() {
  if (Node* selected = EditorSelection::get()) {
    // The pane lets go of the object's components first. No undo record for a removal.
    EditorSelection::set(nullptr);
    LevelDesigner::destroyObject(selected, selected->parent());
    UndoProvider::clear();
  }
  closeEditorMenu();
}

void cloneSelectedObject() {
  if (Node* selected = EditorSelection::get()) {
    // The frame, a child of the selection, is not copied.
    EditorSelection::set(nullptr);
    auto bytes = PlutoPersist::saveToBuffer({}, Value(selected));
    LoadedImage copy = bytes ? PlutoPersist::loadFromBuffer({}, *bytes) : LoadedImage{};
    if (!copy.node) {
      logError("Editor: the selected object cannot be copied; nothing was cloned");
      showEditorNotice("Clone failed: the object cannot be copied");
    } else if (Node* added = LevelDesigner::addObject(std::move(copy.node), nullptr)) {
      UndoProvider::cacheAction(std::make_unique<CloneObjectAction>(added));
    }
  }
  closeEditorMenu();
}

void saveSelectedAsPrefab() {
  if (Node* selected = EditorSelection::get()) {
    UndoProvider::clear();
    EditorSelection::set(nullptr);
    logInfo("Current selection: ", selected->describe());
    const std::string file = std::string(PREFAB_FOLDER) + SAVED_PREFAB_NAME;
    if (PlutoPersist::save({}, Value(selected), file)) {
      showEditorNotice("Prefab saved: " + persistWritePath(file).string());
    } else {
      logError("Editor: the prefab could not be saved to ", persistWritePath(file).string(),
               " (the lines above say why); an earlier file there is unchanged");
      showEditorNotice("Prefab NOT saved: " + persistWritePath(file).string() +
                       " cannot be written");
    }
  }
  closeEditorMenu();
}

int repairBoots(Node& root) {
  std::vector<Handle<Node>> boots;
  getNodeWithSpecificTypeRecursively(boots, root, GAMEPLAY_BOOT_TYPE);
  int count = 0;
  for (const auto& h : boots) {
    Node* n = h.get();
    UserComponent* comp = n ? userComponentOf(n->gameObject(), GAMEPLAY_BOOT_TYPE) : nullptr;
    if (!comp) continue;
    // The set-up binds the functions afresh but replaces the record with its defaults: the
    // boot's own record comes back, given only the fields it lacked.
    TablePtr kept = comp->extraData();
    initBootComponent(*comp);
    for (const auto& [key, value] : comp->extraData()->entries())
      if (!kept->has(key)) kept->set(key, value);
    comp->setExtraData(kept);
    ++count;
  }
  return count;
}

bool sweepFarNodes(Node& node) {
  if (isFar(node)) {
    logInfo("Found rogue!");
    return true;
  }
  bool removed = true;
  while (removed) {
    removed = false;
    for (size_t i = 0; i < node.children().size(); ++i) {
      logInfo("Get child: ", i);
      Node* child = node.children()[i].get();
      if (sweepFarNodes(*child)) {
        LevelDesigner::destroyObject(child, &node);  // out of the tree now, freed with its subtree
        removed = true;
        break;  // the indices have shifted: from the first child again
      }
    }
  }
  return false;
}

void updateScript() {
  // A swept node must not stay selected.
  EditorSelection::set(nullptr);
  if (Node* level = LevelDesigner::getCurrentLevel()) {
    const int boots = repairBoots(*level);
    logInfo("Update script: ", boots, " boots set up again");
    // The level only: the camera and the editor's own nodes are not the level's.
    sweepFarNodes(*level);
  }
  closeEditorMenu();
}

}  // namespace quop
