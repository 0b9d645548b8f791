// World and level selection on the title: the carousel of the four world cards with the star
// bar and the Christmas button, the level grid of one world, their coin and key unlocks and
// their key maps. The title calls the screen by name (menus/menu_names.h); the save module
// calls refreshLevelSelectionUI after it merged a cloud copy. Its own namespace keeps its
// names apart from the title's wrappers of the same names.
#pragma once

#include <optional>

namespace quop {
class UserComponent;
struct Event;
}  // namespace quop

namespace quop::selection {

void createLevelSelectionUI();
void destroyLevelSelectionUI();
void refreshLevelSelectionUI();
void animateLevelSelectionOn(std::optional<int> prevState);
void animateLevelSelectionOff(std::optional<int> nextState);
// The grid of `episodeIndex` (nothing: the world whose grid was opened last) drops in.
void animateLevelLayerIn(std::optional<int> episodeIndex, std::optional<int> prevState);

// The world whose grid shows or showed last (0 before any).
int currentEpisode();

// The carousel's and the grid's key handlers, and the grid's auto-repeat run by the key
// controller's user component once per update.
void onControllerEvent(const Event& event);
void onLvControllerEvent(const Event& event);
void lvControllerUpdate(UserComponent& userScript, double dt);

// Defines the screen's names for the title and the save module.
void setupLevelSelection();

}  // namespace quop::selection
