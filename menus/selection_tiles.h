// The buttons of world and level selection: the Christmas button, a world's card open or
// locked (and a "coming soon" card nothing builds), and the level tile with its four looks,
// number, stars, item icons and its two unlocks. The screens set the click handlers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/render.h"
#include "ui/button.h"

namespace quop {

class AnimationWidget;
class CustomFontLabel;

inline constexpr const char* CARD_PICTURE = "UI/stage/stage.yaml";
inline constexpr const char* CARD_LOCK_PICTURE = "UI/stage/stage_locked_1.yaml";

class ChristmasButton : public Button {
 public:
  ChristmasButton();
  std::shared_ptr<AnimationWidget> lockWidget;
  std::shared_ptr<CustomFontLabel> collectableText;
  // The padlock shows while the world is locked.
  void setUnlocked(bool unlocked);
  void setStatistics(int collectedCount, int totalCount);
  void cleanup() override;
};

class EpisodeButton : public Button {
 public:
  EpisodeButton(const std::string& descFile, const std::string& animationDescFile,
                const std::string& episodeLabelContent, ClickHandler reviewWidgetClickHandler);
  std::shared_ptr<CustomFontLabel> collectableText, episodeLabel;
  std::shared_ptr<AnimationWidget> pic, hintY;
  std::shared_ptr<Button> reviewer;
  void setStatistics(int collectedCount, int totalCount);
  void cleanup() override;
};

class LockedEpisodeButton : public Button {
 public:
  LockedEpisodeButton(const std::string& descFile, const std::string& lockDescFile,
                      const std::string& episodeLabelContent);
  std::shared_ptr<AnimationWidget> pic;
  std::shared_ptr<CustomFontLabel> episodeLabel, requiredText;
  void setRequiredStarCount(int starCount);
  void setPrice(int episode);
  // The coins that open a world: 4000 for world 3, 5400 for world 4, else 0.
  static int getPrice(int episode);
  void cleanup() override;
};

class ComingEpisodeButton : public Button {
 public:
  explicit ComingEpisodeButton(const std::string& descFile);
  std::shared_ptr<CustomFontLabel> episodeText1;
  void cleanup() override;
};

class LevelButton : public Button {
 public:
  LevelButton(const std::string& descFile, bool isLocked, const std::vector<int>* widgetList,
              int episodeIndex, int levelIndex);
  static int getPrice(int episode, int level);
  // Rebuilds the item icons: none while locked or without a save record for the level.
  void setWidgets(const std::vector<int>* widgetList, int episodeIndex, int levelIndex);
  bool isLocked() const { return locked; }
  void setIndexText(int index, Color color);
  // The open extra look and the icons; the save record is not touched.
  void unlockAppearance(int episodeIndex, int level);
  // The open normal look and the icons; the save record is not touched.
  void unlockNormalAppearance(int episodeIndex, int level);
  // Opens a coin-locked level: the record, the price, the save, the look.
  void unlockNormalLevel(int episodeIndex, int level);
  // Opens a key-locked extra level: the record, one key, the save, the look.
  void unlock(int episodeIndex, int level);
  void clearCollection();
  // Shows `count` stars (at most 3); a click on a star clicks the tile.
  void setCollectionCount(int count);
  void cleanup() override;

  std::string collectableDescFile = "UI/stage/stage_star.yaml";
  std::vector<std::shared_ptr<AnimationWidget>> colletableWidgets;
  std::shared_ptr<CustomFontLabel> levelText;
  bool locked = true;
  std::optional<std::vector<int>> widgetList;
  std::vector<std::shared_ptr<AnimationWidget>> widgets;

 private:
  void changeLook(const char* descFile, int episodeIndex, int level);
};

}  // namespace quop
