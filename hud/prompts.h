// The small widgets that stand over a running level: the sliding banners (the level banner
// and the tip board) and the arrows at the screen's edge that point at stars out of view.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/animation_widget.h"
#include "ui/widget.h"

namespace quop {

class CustomFontLabel;
class Node;
class UserComponent;

inline constexpr const char* BANNER_PICTURE = "UI/score/score_topbar.yaml";
inline constexpr const char* TIP_BOARD_PICTURE = "UI/ingame_tips.yaml";
inline constexpr const char* BANNER_FONT = "showcard_30.yaml";
inline constexpr const char* TIP_FONT = "berlin_sans_fb_demi_27.yaml";
inline constexpr const char* CHINESE_FONT = "chinese_heiti.yaml";
inline constexpr const char* STAR_INDICATOR_PICTURE = "star_indicator.yaml";
// Seconds a banner's slide takes, whatever the distance.
inline constexpr double PROMPT_SLIDE_TIME = 1.0 / 3.0;

// A banner that slides up or down.
class PromptWidget : public UIWidget {
 public:
  PromptWidget();
  // Starts a linear vertical slide from where the banner stands to y = endY (HUD units),
  // replacing a slide under way; it ends exactly there 1/3 s later.
  void moveTo(double endY);
  bool sliding() const { return sliding_; }
  double elapsedTime = 0;

 protected:
  // Puts `part` under this banner's node at z order `z` (picture 10, text 20).
  void addPart(const std::shared_ptr<UIWidget>& part, int z);

 private:
  void slide();
  Handle<UserComponent> mover_;
  bool sliding_ = false;
  double slideX_ = 0, startY_ = 0, endY_ = 0;
};

// "LEVEL" and the level's number on the bar; nothing for an unknown special episode.
std::string levelPromptText(int episode, int level, bool chinese);

class LevelPrompt : public PromptWidget {
 public:
  LevelPrompt(int episode, int level);
  void cleanup() override;
  std::shared_ptr<AnimationWidget> bg;
  std::shared_ptr<CustomFontLabel> levelLabel, textLabel;
};

class TipPrompt : public PromptWidget {
 public:
  // An empty board when there is no text.
  explicit TipPrompt(std::optional<std::string> tipText);
  void cleanup() override;
  std::shared_ptr<AnimationWidget> bg;
  std::shared_ptr<CustomFontLabel> textLabel;
};

// An arrow at the edge of the screen towards a star out of view; nothing on screen while
// the star is in view or none is linked.
class StarIndicator : public AnimationWidget {
 public:
  explicit StarIndicator(const std::string& descFile = STAR_INDICATOR_PICTURE);
  // The star followed; held by a checked handle, so a freed star reads as none.
  void linkStarNode(Node* starNode);
  Node* getLinkedStarNode() const { return linked_.get(); }
  // One placement (the indicator's update runs it while the node is enabled).
  void follow();
  // The frame shown, empty while none is.
  const std::string& shownFrame() const { return shown_; }

 private:
  Handle<Node> linked_;
  Handle<UserComponent> mover_;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;  // edge margins
  std::string shown_;
};

}  // namespace quop
