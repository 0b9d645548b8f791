/*
 * Loads a list of bitmaps one per update, so that the bar can be redrawn between two loads. The
 * constructor places the icon above an empty bar; onUpdate then opens the batch, loads an entry,
 * widens the bar and, after the last entry, closes the batch and calls finish. The flag finished_
 * turns later updates into no-ops.
 */
#include "ui/now_loading_widget.h"

#include "core/display.h"
#include "core/force_load.h"
#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "ui/animation_widget.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// Design-screen places of the icon and the bar (of 1024 x 768).
Vec2 designPlace(double x, double y) { return UDIM(x / 1024, y / 768); }

}  // namespace

NowLoadingWidget::NowLoadingWidget(std::vector<std::string> loadList,
                                   std::function<void()> postLoadCallback)
    : loadList_(std::move(loadList)), postLoadCallback_(std::move(postLoadCallback)) {
  icon = std::make_shared<AnimationWidget>(std::nullopt, LOADING_ICON_PICTURE);
  icon->setAlignmentLeftTop();
  icon->setZ(20);
  icon->setPos(designPlace(356, 322));
  bar = std::make_shared<AnimationWidget>(std::nullopt, LOADING_BAR_PICTURE);
  bar->setAlignmentLeftTop();
  bar->setZ(10);
  bar->setPos(designPlace(356, 350));
  if (Sprite* s = bar->sprite()) {
    s->setTiling(true);
    // The full width has to be read before the next line sets the drawn width to 0.
    fullSize_ = s->drawSize().x;
    s->setDrawSize({0, s->drawSize().y});
  }
  UIManager::addWidget(icon, node());
  UIManager::addWidget(bar, node());
  director().setKeyboardEnabled(false);
}

void NowLoadingWidget::onUpdate(double) {
  if (finished_) return;
  const int n = static_cast<int>(loadList_.size());
  if (n == 0) {
    // Nothing to load: hand over at once instead of reading past the list.
    finish();
    return;
  }
  logInfo("NowLoading: ", loadIndex_, " / ", n);
  // The batch opens once, on the first entry, and stays open across updates until the last.
  if (loadIndex_ == 0) {
    trimForceLoad();
    beginForceLoad();
  }
  const std::string& entry = loadList_[static_cast<size_t>(loadIndex_)];
  ++loadIndex_;
  forceLoad(displayConstants().BITMAP_FOLDER + entry);
  logInfo("NowLoading: ", entry, " (", loadIndex_, ")");
  // The index already counts the page just loaded: a 300 wide bar with 4 entries is 75 wide after
  // the first.
  if (Sprite* s = bar ? bar->sprite() : nullptr)
    s->setDrawSize({fullSize_ * loadIndex_ / n, s->drawSize().y});
  if (loadIndex_ == n) {
    endForceLoad();
    finish();
  }
}

void NowLoadingWidget::finish() {
  // Set before the callback runs, so that an update made from inside it returns at once.
  finished_ = true;
  director().resumeInput();
  if (postLoadCallback_) {
    std::function<void()> callback = postLoadCallback_;  // it may replace the scene and this
    callback();
  }
}

void NowLoadingWidget::cleanup() {
  // The parts go while node() is still there; for the manager a null parent would mean the HUD
  // node.
  if (Node* n = node()) {
    UIManager::removeWidgetPurge(*bar, n);
    UIManager::removeWidgetPurge(*icon, n);
  }
  UIWidget::cleanup();
}

}  // namespace quop
