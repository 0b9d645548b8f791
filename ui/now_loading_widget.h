// The widget of every loading screen: while a loader scene is current it force-loads a list
// of atlas pages, one per update, into the force-load slots, and shows the progress as a bar
// growing under a loading icon. When the last page is in it closes the batch, lets input
// through again and calls its post-load callback (which makes the next scene current).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widget.h"

namespace quop {

class AnimationWidget;

inline constexpr const char* LOADING_ICON_PICTURE = "loading_1.yaml";
inline constexpr const char* LOADING_BAR_PICTURE = "loading_2.yaml";

class NowLoadingWidget : public UIWidget {
 public:
  // `loadList`: file names relative to the bitmap folder ("atlas/item_000.png"). Switches the
  // keyboard off (the next scene switches it on). The caller attaches the widget.
  NowLoadingWidget(std::vector<std::string> loadList, std::function<void()> postLoadCallback);
  // One loading step, called once per update by the loader; `dt` is not used. A list of n
  // entries takes n updates; an empty list finishes on the first; later calls do nothing.
  void onUpdate(double dt = 0);
  // Purges the bar and the icon, then frees the node.
  void cleanup() override;

  int loadIndex() const { return loadIndex_; }
  const std::vector<std::string>& loadList() const { return loadList_; }
  // The bar's draw width when full.
  double fullSize() const { return fullSize_; }
  bool finished() const { return finished_; }
  std::shared_ptr<AnimationWidget> icon;
  std::shared_ptr<AnimationWidget> bar;

 private:
  void finish();
  std::vector<std::string> loadList_;
  std::function<void()> postLoadCallback_;
  int loadIndex_ = 0;
  double fullSize_ = 0;
  bool finished_ = false;
};

}  // namespace quop
