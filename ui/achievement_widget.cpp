/*
 * Builds achievement toasts and shows them one after another. go() places a toast below the screen
 * and enqueues it; next() starts the toast at the front by pushing the action that prepareAction
 * builds. The last step of that action takes its toast out of the queue and calls next() again, so
 * the chain runs on until the queue is empty. The queue is module state shared by all toasts, and
 * started_ tells a front toast already running from one that still needs starting.
 */
#include "ui/achievement_widget.h"

#include <algorithm>
#include <cstdio>

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "core/visual_actions.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/services/device.h"
#include "persist/achievement_ids.h"
#include "ui/animation_widget.h"
#include "ui/labels.h"
#include "ui/pictures.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  // Holds shares, so a waiting toast lives on even when the code that raised it lets go of it.
  std::deque<std::shared_ptr<AchievementWidget>> popupQueue;
};
State& state() { return resettableState<State>("ui.achievementQueue"); }

std::string withoutDesktopPrefix(std::string id) {
  const std::string prefix = DESKTOP_ACHIEVEMENT_PREFIX;
  // Cuts the prefix wherever it occurs, not just at the front: with "mac_", "mac_a_mac_b" becomes
  // "a_b".
  for (size_t at = id.find(prefix); at != std::string::npos; at = id.find(prefix, at))
    id.erase(at, prefix.size());
  return id;
}

}  // namespace

std::string achievementCaption(double progress, bool chinese) {
  if (chinese) return progress < 100 ? "更新成就" : "解锁成就";
  return progress < 100 ? "Achievement Updated" : "Achievement Unlocked";
}

std::string achievementTitle(const std::string& id, double progress, bool touchDevice) {
  auto title = achievementText(touchDevice ? id : withoutDesktopPrefix(id));
  // An id without a text gives an empty title; the toast still shows its caption.
  if (!title) return {};
  if (progress >= 100) return *title;
  char percent[64];
  // Whole percent, padded to two characters: 42.4 gives "42", and 5 gives " 5" with a leading
  // space.
  std::snprintf(percent, sizeof percent, "%2.0f", progress);
  return *title + ": " + percent + "%";
}

AchievementWidget::AchievementWidget(const std::string& id, double progress) {
  GameObject* go = gameObject();
  sprite_ = go->add<Sprite>();
  bitmapSource_ = go->add<BitmapSource>();
  bitmapSource_->load(uiDescription(ACHIEVEMENT_PLATE_PICTURE));
  const bool chinese = isChineseLanguage(displayConstants().CURRENT_LANGUAGE);
  const Vec2 plate = sprite_->contentSize();
  // The plate is centred on the node: the two lines at its left, the trophy before them.
  const double left = -plate.x / 2;
  caption = std::make_shared<CustomFontLabel>(std::nullopt,
                                              chinese ? "chinese_heiti.yaml" : "showcard_30.yaml");
  caption->setText(achievementCaption(progress, chinese), Color{1, 1, 1, 1});
  caption->setPos(left + 104, -plate.y / 2 + 10);
  textLabel = std::make_shared<CustomFontLabel>(
      std::nullopt, chinese ? "chinese_heiti.yaml" : "berlin_sans_fb_demi_27.yaml");
  textLabel->setText(achievementTitle(id, progress, device().isTouchDevice()), Color{1, 1, 1, 1});
  textLabel->setPos(left + 104, 6);
  trophy = std::make_shared<AnimationWidget>(std::nullopt, TROPHY_PICTURE);
  const bool small = displayConstants().DISPLAY_RES == RES_IPHONE_480;
  trophy->setPos(left + (small ? 50 : 56), 0);
  UIManager::lift_z_order_begin();
  // Attached to the toast's own node, so that they travel with the plate as it slides.
  UIManager::addWidget(trophy, node());
  UIManager::addWidget(caption, node());
  UIManager::addWidget(textLabel, node());
  UIManager::lift_z_order_end();
}

double AchievementWidget::height() const {
  Sprite* s = sprite_.get();
  return s ? s->contentSize().y : 0;
}

void AchievementWidget::go() {
  setZ(10000);
  // Placed before enqueue(), which may start the slide at once.
  setPos(UDIM(0.5, 1 + height() / displayConstants().SCREEN_HEIGHT));
  // shared_from_this needs a toast already owned by a shared_ptr, so go() cannot run from the
  // constructor.
  auto self = std::static_pointer_cast<AchievementWidget>(shared_from_this());
  enqueue(self);
}

void AchievementWidget::cleanup() {
  // The children hang on this node, so they are removed before the base class frees it.
  if (Node* n = node()) {
    if (caption) UIManager::removeWidgetPurge(*caption, n);
    if (textLabel) UIManager::removeWidgetPurge(*textLabel, n);
    if (trophy) UIManager::removeWidgetPurge(*trophy, n);
  }
  UIWidget::cleanup();
}

void AchievementWidget::enqueue(const std::shared_ptr<AchievementWidget>& widget) {
  auto& queue = state().popupQueue;
  // A toast freed from outside (its node gone) never reaches its last step: it would hold up
  // every toast behind it.
  while (!queue.empty() && !queue.front()->node()) queue.pop_front();
  queue.push_back(widget);
  // The front is unstarted when the queue was empty or freed toasts were just dropped ahead of it.
  // Otherwise the running toast's last step starts the next one.
  if (!queue.front()->started_) next();
}

ExecutionPtr AchievementWidget::prepareAction(const std::shared_ptr<AchievementWidget>& widget) {
  UIManager::addWidget(widget);
  if (ISMACAPPSTOREVERSION) widget->setZ(1000000);
  const DisplayConstants& d = displayConstants();
  const double H = d.ISLEVELMAPPING ? d.SCREEN_HEIGHT : d.FAKE_SCREEN_HEIGHT;
  const double h = widget->height();
  GameObject* go = widget->gameObject();
  // Heights of the plate's centre as fractions of the screen. With h 80 and H 640, shown is
  // 0.9375, which rests the plate's lower edge on the screen's, and hidden is 1.125, a full plate
  // height below it.
  const Vec2 shown = UDIM(0.5, 1 - (h / H) * 0.5), hidden = UDIM(0.5, 1 + h / H);
  std::weak_ptr<AchievementWidget> weak = widget;
  auto done = [weak] {
    auto toast = weak.lock();
    if (!toast) return;
    auto& queue = state().popupQueue;
    // The local share keeps the toast alive after the queue drops its own. It must leave the queue
    // before next(), which would otherwise start the same toast again.
    if (auto it = std::find(queue.begin(), queue.end(), toast); it != queue.end()) queue.erase(it);
    UIManager::removeWidgetPurge(*toast);
    next();
  };
  return std::make_unique<SequenceExecution>(
      go, executionList(std::make_unique<MoveToExecution>(go, 0.5, shown.x, shown.y),
                        std::make_unique<WaitExecution>(go, 2.0),
                        std::make_unique<MoveToExecution>(go, 0.5, hidden.x, hidden.y),
                        std::make_unique<CallbackExecution>(go, done)));
}

void AchievementWidget::next() {
  auto& queue = state().popupQueue;
  if (queue.empty()) return;
  // Marked so that a later enqueue() does not push a second action for it. The mark is not checked
  // here: call next() only while the front toast is not running.
  queue.front()->started_ = true;
  director().actions().push(prepareAction(queue.front()));
}

const std::deque<std::shared_ptr<AchievementWidget>>& AchievementWidget::popupQueue() {
  return state().popupQueue;
}

}  // namespace quop
