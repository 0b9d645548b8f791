/*
 * Shows the bomb's cooldown as a coloured picture growing over a greyed one, and switches the
 * button on when it is full. A ticker calls update, which rereads the saved cooldown now and then
 * and sets the widgets from the share last read. The sprite's draw size carries the fill, so the
 * full size is kept apart from it.
 */
#include "hud/bomb_button.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/pictures.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {

double bombCooldownFraction() {
  const double f = getBombCooldownPercentage();
  if (f >= 0) return f;
  // A clock set back would otherwise lock the bomb until the clock catches up with the
  // saved time, however far ahead it lies.
  logWarning("Bomb: the last use lies ahead of the clock; it counts as a use now");
  updateBombUsage();
  persistSaveData(false);
  return 0;
}

BombButton::BombButton() : Button(std::nullopt, BOMB_PICTURE) {
  // Taken before update first shrinks the draw size. Without a sprite it stays zero and fillShare
  // returns 0.
  if (Sprite* s = sprite()) fullSize_ = s->contentSize();
  const Vec2 centre{fullSize_.x / 2, fullSize_.y / 2};
  naWidget = std::make_shared<AnimationWidget>(std::nullopt, BOMB_GRAYED_PICTURE);
  naWidget->setPos(centre);
  UIManager::addWidget(naWidget, node());
  naWidget->setZ(-10);  // behind the coloured bomb
  readyWidget = std::make_shared<AnimationWidget>(std::nullopt, BOMB_READY_PICTURE);
  readyWidget->setPos(centre);
  UIManager::addWidget(readyWidget, node());
  readyWidget->setZ(10);
  readyWidget->enable(false);
  // Read before the first tick: the field starts at 1, which would show the bomb as ready until
  // the first periodic read.
  fraction_ = bombCooldownFraction();
  addTicker(*gameObject(), GENERIC_USERSCRIPT_TYPE,
            guard<void, UserComponent&>([this](UserComponent&) { update(); }));
}

void BombButton::stopUpdate() { stopUpdating_ = true; }
void BombButton::resumeUpdate() { stopUpdating_ = false; }
void BombButton::activate() { readyWidget->enable(true); }
void BombButton::deactive() { readyWidget->enable(false); }

void BombButton::cleanup() {
  if (naWidget) UIManager::removeWidgetPurge(*naWidget, node());
  if (readyWidget) UIManager::removeWidgetPurge(*readyWidget, node());
  naWidget.reset();
  readyWidget.reset();
  Button::cleanup();
}

double BombButton::fillShare() const {
  const Sprite* s = sprite();
  if (!s || fullSize_.y <= 0) return 0;
  // Measures what is drawn, so it can differ from fraction_ until the next update.
  return s->drawSize().y / fullSize_.y;
}

void BombButton::update() {
  if (stopUpdating_) return;
  elapsed_ += FIXED_UPDATE_INTERVAL;
  if (++tick_ >= BOMB_COOLDOWN_READ_UPDATES) {
    fraction_ = bombCooldownFraction();
    tick_ = 0;
  }
  Sprite* s = sprite();
  if (fraction_ < 1) {
    readyWidget->enable(false);
    naWidget->enable(true);
    // The coloured bomb over the share of the greyed one's height that has cooled down.
    if (s) {
      s->setTiling(true);
      // With a full height of 80 and a share of 0.25 the coloured part is 20 high.
      s->setDrawSize({fullSize_.x, fullSize_.y * std::max(fraction_, 0.0)});
    }
    // Runs only on the change from enabled to disabled. The frame and alpha are set after
    // enable(false), which would otherwise have the last word on the look.
    if (isEnabled()) {
      enable(false);
      // Input is off, but the fill keeps its colour: the disabled frame would grey it out.
      if (BitmapSource* src = bitmapSource()) showWidgetFrame(*src, "normal");
      if (s) s->setAlpha(1);
    }
    return;
  }
  naWidget->enable(false);
  if (s) s->setDrawSize(fullSize_);
  if (!isEnabled()) enable(true);
  // With a limit of 4 the pulse starts at the fifth death. The scale moves between 1 and 1.25 and
  // peaks about every 0.79 seconds (pi / 4), as the sine's absolute value is used.
  if (GameArbiter::getCurrentLevelDeathCount() > BOMB_URGE_DEATHS) {
    readyWidget->enable(true);
    if (Transform* t = readyWidget->transform())
      t->setScale(1 + std::abs(std::sin(4 * elapsed_)) * 0.25);
  } else {
    readyWidget->enable(false);
  }
}

}  // namespace quop
