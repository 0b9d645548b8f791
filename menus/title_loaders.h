// The two roads to the title: once at start-up, behind the still splash frame, every title
// atlas page force-loaded in one go; and on every return from a level, a cutscene or the
// credits, a loading bar that loads one page per update. Either way the title scene is built
// by loadTitle once the pages are in.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quop {

class Node;
class NowLoadingWidget;

// The title's atlas pages relative to the bitmap folder, in load order, for a bitmap size
// class (1536, 768, 640; anything else is the 320 set) and language.
std::vector<std::string> titleForceLoadListFor(int bitmapHeight, bool chinese);
// The same for this device and the start-up language.
std::vector<std::string> getForceLoadList();

// Start-up road: MS_TITLE at the bottom of the menu-state stack with the logo's callbacks,
// and a loader pushed that force-loads every page on entry and sets the title on its first
// update. Screen clearing goes off, so the splash stays up while the pages load.
void pushTitleNoAnim();
// Only the stack part of it: MS_TITLE with the logo's callbacks, for a run that starts in a
// level and may come back to the title later.
void pushTitleMenuState();
// Return road, what "replaceWithTitle" (hud/level_entrance.h) runs: a loader scene made
// current that unloads the level's sounds, shows a loading bar over the pages and sets the
// title after the last one. The menu-state stack is left as it is, so the title reopens
// what was on top.
void replaceWithTitleScene();
// The return road's loader scene (what replaceWithTitle makes current).
std::unique_ptr<Node> makeTitleReturnLoader();
// The return road's loading widget while its loader is current, else null.
NowLoadingWidget* titleNowLoading();

}  // namespace quop
