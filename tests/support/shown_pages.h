// What a screen shows from the atlases: the pages its enabled, visible sprites draw, so that a
// test can hold a screen's force-load batch to them.
#pragma once

#include <set>
#include <string>

namespace quop {
class Node;
}

namespace quop::testing {

// Adds the atlas pages (as "atlas/<page>.png") that the enabled sprites under `root` show.
void collectShownPages(Node& root, std::set<std::string>& into);

// The pages the current scene and the HUD show.
std::set<std::string> shownPages();

// The pages (as "atlas/<page>.png") that the force-load slots hold.
std::set<std::string> heldPages();

}  // namespace quop::testing
