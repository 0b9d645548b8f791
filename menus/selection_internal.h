// Shared by the files of world and level selection: the screen record, the module state and
// the steps that the carousel, the grid and their key maps call in one another.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "menus/level_selection.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class AnimationWidget;
class Button;
class ChristmasButton;
class CustomFontLabel;
class EpisodeLayer;
class EpisodeSwipeWidget;
class LevelButton;
class TextButton;
class UIWidget;

// The screen: a root under the HUD with its parts; the back button hangs on the HUD itself.
namespace selection {

struct LevelSelectionUI : UIRecord {
  std::shared_ptr<TextButton> backButton;
  std::shared_ptr<UIWidget> levelLayer;
  std::shared_ptr<Button> keyButton;
  std::shared_ptr<CustomFontLabel> keyText1, keyText2;
  std::shared_ptr<EpisodeLayer> episodeLayer;
  std::shared_ptr<AnimationWidget> episodeNameBar, collectionBar;
  std::shared_ptr<CustomFontLabel> episodeNameBarText, collectionText;
  std::shared_ptr<EpisodeSwipeWidget> swipeLayer;
};

struct LevelSelectionState {
  std::shared_ptr<LevelSelectionUI> ui;
  std::vector<std::shared_ptr<Button>> episodeButtons;  // world order
  std::shared_ptr<Button> episodeList[5];               // by world, 1 to 4
  std::shared_ptr<ChristmasButton> christmasEpisodeButton;
  std::shared_ptr<AnimationWidget> hintA;
  std::vector<std::shared_ptr<LevelButton>> levelButtons;  // level order
  int currentEpisode = 0;
  int curEpisodeIndex = 1;
  int gridGeneration = 0;  // counts the grids built
  // Key navigation.
  int curEpisodeIdx = 1;
  int curLvBtnIdx = 1;
  bool isLeftPressed = false, isRightPressed = false, isUpPressed = false, isDownPressed = false;
  bool slideStarting = false;  // a key step's slide waits for its first update
  KeyHandlerToken carouselKeys, gridKeys;
};
LevelSelectionState& selectionState();

// The grid.
void createEpisodeLevels(int episodeIndex);
void destroyEpisodeLevels();
void refreshEpisodeLevelPage();
void refreshEpisodeLevelPageOnICloud();
void animateLevelLayerOut(std::optional<int> nextState);
void pushLevelGrid(int world);
void startLevelOf(int level);

// The keys.
void initOUYAController();
void initLvOUYAController();
void removeCarouselKeys();
void removeGridKeys();
void refreshMenu();
void refreshLevelMenu();

// Sums of saved stars.
int episodeStars(int world);

}  // namespace selection
}  // namespace quop
