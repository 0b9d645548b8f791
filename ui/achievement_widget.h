// The achievement toast: a plate with a trophy, a caption ("Achievement Updated" or
// "Achievement Unlocked") and the achievement's title with its progress. It slides up from
// the bottom edge, stays two seconds and slides back down; toasts show one at a time, in the
// order raised, through one queue shared by all.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "core/execution.h"
#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class AnimationWidget;
class BitmapSource;
class CustomFontLabel;
class Sprite;

inline constexpr const char* ACHIEVEMENT_PLATE_PICTURE = "UI/ingame_tips.yaml";
inline constexpr const char* TROPHY_PICTURE = "UI/common/trophy.yaml";

class AchievementWidget : public UIWidget {
 public:
  // `id` as the game service knows it ("mac_" first on desktops), `progress` in percent
  // (100: completed).
  AchievementWidget(const std::string& id, double progress);
  // Raises the toast: z 10000, just below the bottom edge, then into the queue.
  void go();
  // Purges the caption, the title and the trophy, then frees the node.
  void cleanup() override;

  // Appends a toast to the queue and starts it when the queue was empty.
  static void enqueue(const std::shared_ptr<AchievementWidget>& widget);
  // Attaches a toast under the HUD node and builds its action: up over 0.5 s, 2 s on the
  // bottom edge, down over 0.5 s, then removed and purged, and the next one started.
  static ExecutionPtr prepareAction(const std::shared_ptr<AchievementWidget>& widget);
  // Starts the first toast of the queue, if any.
  static void next();
  // The toasts raised and not yet removed, oldest (the one on screen) first.
  static const std::deque<std::shared_ptr<AchievementWidget>>& popupQueue();

  std::shared_ptr<CustomFontLabel> caption;
  std::shared_ptr<CustomFontLabel> textLabel;
  std::shared_ptr<AnimationWidget> trophy;
  Sprite* sprite() const { return sprite_.get(); }
  // The plate's height: the sprite's content height.
  double height() const;

 private:
  Handle<Sprite> sprite_;
  Handle<BitmapSource> bitmapSource_;
  bool started_ = false;  // its action was pushed
};

// The caption and the title line of a toast, as the toast shows them: the title from the
// achievement texts, "mac_" removed off touch devices, with ": " and the progress below 100.
std::string achievementCaption(double progress, bool chinese);
std::string achievementTitle(const std::string& id, double progress, bool touchDevice);

}  // namespace quop
