// The editor's command menu: nine entries around the screen's centre that a right press opens
// and a release over an entry fires (add, remove, clone, leave, test play, load, save, save a
// prefab, repair the level), and the commands behind them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quop {

class MenuButton;
class Node;

// A node this far from its parent's origin on either axis (or further) is removed by
// "Update script". Beyond the widest shipped level (x 17 675) with room to spare.
inline constexpr double QUADTREE_HALF_SIZE = 40000;
// Where "Save Prefab" writes the selected object.
inline constexpr const char* SAVED_PREFAB_NAME = "something.prefab";

// Fills the editor's menu slots (openEditorMenu / closeEditorMenu build and remove the
// entries through them).
void setupCommandMenu();
// The entries while the menu is open, in the order they were made; empty otherwise.
const std::vector<std::shared_ptr<MenuButton>>& commandMenuEntries();

// The commands. Each closes the menu as the entry does.
void removeSelectedObject();
void cloneSelectedObject();
void saveSelectedAsPrefab();
// Boots set up again with their designer fields kept, then the far-node sweep of the level.
void updateScript();

// Sets every kick boot under `root` up afresh, keeping each boot's record (its designer
// fields and their order); the number of boots.
int repairBoots(Node& root);
// Removes, with their subtrees, the nodes under `node` at QUADTREE_HALF_SIZE or further from
// their parent's origin (logging "Get child: " for each child looked at and "Found rogue!" for
// each removal). True when `node` itself is that far (the caller removes it).
bool sweepFarNodes(Node& node);

}  // namespace quop
