/*
 * Draws the sliding banners and the arrows at the screen's edge, each moved by a ticker on its own
 * game object. A banner's moveTo only notes the start, the end and a zeroed clock; slide then does
 * the moving in fixed steps. The level banner and the tip board hang a picture and text under the
 * banner's node through addPart, and their cleanup purges these before calling the base. The
 * arrow's follow compares the linked star's place on screen with the edges, then shows the frame
 * for the side it crossed or clears the picture.
 */
#include "hud/prompts.h"

#include <algorithm>
#include <any>

#include "core/constants.h"
#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/render.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "ui/labels.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

bool chineseText() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

// The tip board's labels are placed in pixels of a reference screen of the display class.
double referenceHeight() {
  const DisplayConstants& d = displayConstants();
  // Both normal classes share 768, though one uses doubled bitmaps; TipPrompt halves the text
  // height it measures there instead.
  switch (d.DISPLAY_RES) {
    case RES_NORMAL:
    case RES_NORMAL_2048:
      return 768;
    case RES_IPHONE_960:
    case RES_IPHONE_480:
      return 640;
    default:
      return d.FAKE_SCREEN_HEIGHT;
  }
}

// A centred text, its middle at (x, y) of its node.
void centreText(CustomFontLabel& label, const std::string& text, double x, double y) {
  // The text is set first because the offset is half of its measured height: a text 30 high is
  // shifted by -15.
  label.setText(text, Color{1, 1, 1, 1}, TEXT_ALIGN_CENTRE);
  label.setPos(x, y);
  label.setOffset(0, -label.getRect().y / 2);
}

// Half the width or height of a named frame; 0 without it.
double halfFrame(const BitmapSource* source, const char* frame, bool width) {
  if (!source || !source->data()) return 0;
  int i = source->data()->frameIndex(frame);
  if (i < 0) return 0;
  const BitmapRegion& r = source->data()->frames[static_cast<size_t>(i)];
  return (width ? r.w : r.h) * 0.5;
}

}  // namespace

// --- PromptWidget

PromptWidget::PromptWidget() {
  if (GameObject* go = gameObject())
    mover_ = addTicker(*go, GENERIC_USERSCRIPT_TYPE,
                       TickFn(guard<void, UserComponent&>([this](UserComponent&) { slide(); })));
}

void PromptWidget::moveTo(double endY) {
  // A slide under way is replaced: the new one starts from where the banner stands.
  slideX_ = getPos().x;
  startY_ = getPos().y;
  endY_ = endY;
  elapsedTime = 0;
  sliding_ = true;
}

void PromptWidget::slide() {
  if (!sliding_) return;
  elapsedTime += FIXED_UPDATE_INTERVAL;
  double fraction = elapsedTime / PROMPT_SLIDE_TIME;
  // Summed steps can end a hair below the full time, which would cost one more tick, hence the
  // tolerance. Setting the fraction to exactly 1 lands the banner on endY.
  if (fraction >= 1 - 1e-9) {
    fraction = 1;
    sliding_ = false;
  }
  // Linear: from -40 to 27, half the time gives -40 + 67 * 0.5 = -6.5.
  setPos(slideX_, startY_ + (endY_ - startY_) * fraction);
}

void PromptWidget::addPart(const std::shared_ptr<UIWidget>& part, int z) {
  part->setZ(z);
  UIManager::addWidget(part, node());
}

// --- LevelPrompt

std::string levelPromptText(int episode, int level, bool chinese) {
  // Tested before the special range, so this episode keeps its name even if its index lies in that
  // range. The language matters only here.
  if (episode == CHRISTMAS_EPISODE_INDEX)
    return (chinese ? "圣诞节-" : "X'mas-") + std::to_string(level);
  if (episode > SPECIAL_EPISODE_START) return "";
  // Levels above 20 are numbered anew as extras: level 20 of episode 3 reads 3-20 and level 21
  // reads EX3-1.
  if (level > 20) return "EX" + std::to_string(episode) + "-" + std::to_string(level - 20);
  return std::to_string(episode) + "-" + std::to_string(level);
}

LevelPrompt::LevelPrompt(int episode, int level) {
  const bool chinese = chineseText();
  const char* font = chinese ? CHINESE_FONT : BANNER_FONT;
  bg = std::make_shared<AnimationWidget>(std::nullopt, BANNER_PICTURE);
  bg->setAlignmentCenter();
  addPart(bg, 10);
  // The picture is centred on the node, so a quarter of its width to either side is the middle of
  // each half: -100 and 100 on a bar 400 wide. The texts also sit 6% of its height above the
  // centre.
  const double quarter = bg->getRect().x / 4, raise = -bg->getRect().y * 0.06;
  levelLabel = std::make_shared<CustomFontLabel>(std::nullopt, font);
  centreText(*levelLabel, chinese ? "关卡" : "LEVEL", -quarter, raise);
  addPart(levelLabel, 20);
  textLabel = std::make_shared<CustomFontLabel>(std::nullopt, font);
  centreText(*textLabel, levelPromptText(episode, level, chinese), quarter, raise);
  addPart(textLabel, 20);
}

void LevelPrompt::cleanup() {
  for (const auto& part :
       {std::static_pointer_cast<UIWidget>(bg), std::static_pointer_cast<UIWidget>(levelLabel),
        std::static_pointer_cast<UIWidget>(textLabel)})
    if (part) UIManager::removeWidgetPurge(*part, node());
  PromptWidget::cleanup();
}

// --- TipPrompt

TipPrompt::TipPrompt(std::optional<std::string> tipText) {
  const bool chinese = chineseText();
  bg = std::make_shared<AnimationWidget>(std::nullopt, TIP_BOARD_PICTURE);
  bg->setAlignmentCenter();
  addPart(bg, 10);
  textLabel = std::make_shared<CustomFontLabel>(std::nullopt, chinese ? CHINESE_FONT : TIP_FONT);
  addPart(textLabel, 20);
  // The label is already attached by now, so cleanup is the same with or without a text.
  if (!tipText) return;  // an empty board
  textLabel->setText(*tipText, Color{1, 1, 1, 1}, TEXT_ALIGN_CENTRE);
  double h = textLabel->getRect().y;
  // A text measured 60 high counts as 30 here. Then 15 - 30 / 2 is 0 and the label stands at the
  // node's origin; a taller text starts higher, a shorter one lower.
  if (displayConstants().DISPLAY_RES == RES_NORMAL_2048) h /= 2;  // measured in 2x bitmaps
  // Centred on the plain part of the board, below the 15-pixel ornament of its upper edge.
  textLabel->setPos(0, UDIM(0, (15 - h / 2) / referenceHeight()).y);
}

void TipPrompt::cleanup() {
  for (const auto& part :
       {std::static_pointer_cast<UIWidget>(bg), std::static_pointer_cast<UIWidget>(textLabel)})
    if (part) UIManager::removeWidgetPurge(*part, node());
  PromptWidget::cleanup();
}

// --- StarIndicator

StarIndicator::StarIndicator(const std::string& descFile)
    : AnimationWidget(std::nullopt, descFile) {
  setAlignmentCenter();
  // The arrow is placed by its centre, so half a frame is the distance at which it touches the
  // edge without being cut off.
  left_ = halfFrame(bitmapSource(), "left", true);
  right_ = halfFrame(bitmapSource(), "right", true);
  top_ = halfFrame(bitmapSource(), "top", false);
  bottom_ = halfFrame(bitmapSource(), "bottom", false);
  // Starts without a picture, in step with the empty shown_; follow changes the picture only when
  // the two names differ.
  if (Sprite* s = sprite()) s->clearPicture();
  if (GameObject* go = gameObject())
    mover_ = addTicker(*go, GENERIC_USERSCRIPT_TYPE,
                       TickFn(guard<void, UserComponent&>([this](UserComponent&) { follow(); })));
}

void StarIndicator::linkStarNode(Node* starNode) { linked_ = Handle<Node>(starNode); }

void StarIndicator::follow() {
  Node* star = linked_.get();
  Node* camera = director().cameraNode();
  if (!star) return;
  const DisplayConstants& d = displayConstants();
  const Vec2 s = star->worldPosition();
  const Vec2 c = camera ? camera->position() : Vec2{};
  double x, y, w, h;
  // Each branch must give the position and the screen size in the same units. With level mapping
  // the whole difference is scaled: star 12, camera 10 and unit 50 give 100. Otherwise only the
  // camera is converted: star 500, camera 300 and ratio 2 give 350.
  if (d.ISLEVELMAPPING) {
    const double unit = displayMetrics().worldUnit();
    x = (s.x - c.x) * unit;
    y = (s.y - c.y) * unit;
    w = d.SCREEN_WIDTH;
    h = d.SCREEN_HEIGHT;
  } else {
    const double ratio = displayMetrics().rootScaleRatio();
    x = s.x - c.x / ratio;
    y = s.y - c.y / ratio;
    w = d.FAKE_SCREEN_WIDTH;
    h = d.FAKE_SCREEN_HEIGHT;
  }
  std::string frame;
  // A star exactly on an edge counts as in view. Past a corner both coordinates are pinned, but
  // the later tests choose the frame: beyond left and top it is the top arrow.
  if (x < 0 || x > w || y < 0 || y > h) {
    if (x < 0) x = left_, frame = "left";
    if (x > w) x = w - right_, frame = "right";
    if (y < 0) y = top_, frame = "top";
    if (y > h) y = h - bottom_, frame = "bottom";
  }
  // The picture is touched only when the side changes, not on each tick.
  if (frame != shown_) {
    shown_ = frame;
    Sprite* sp = sprite();
    BitmapSource* src = bitmapSource();
    if (frame.empty()) {
      if (sp) sp->clearPicture();
    } else if (src && src->showFrame(frame)) {
      src->showOnSprite();
    }
  }
  setPos(x, y);
}

}  // namespace quop
