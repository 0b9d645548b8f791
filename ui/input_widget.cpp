/*
 * Runs a text dialog whose state is one string, currString_, and one flag, active_. The
 * constructor builds the parts around the background's centre and attaches them, except for the
 * dialog's own node, which go() puts on screen. A click in the field gives it focus and sets
 * active_; from then on key events edit the string and showText() redraws the label and moves the
 * caret to its end. Losing focus clears the flag but keeps the string. A ticker blinks the caret
 * meanwhile, and OK or close ends in cleanup(), which takes the parts down before the node.
 */
#include "ui/input_widget.h"

#include <cstdio>

#include "core/audio_manager.h"
#include "core/display.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

inline constexpr Field<double> BLINK_TIME{"elapesdtime"};
constexpr Color kInk{0, 0, 0, 1};

// A length of the 1024 x 768 design screen in the screen's units.
double designX(double px) { return UDIM(px / 1024, 0).x; }
double designY(double px) { return UDIM(0, px / 768).y; }

// Pads to at least four digits and grows beyond them: 0x416 gives "0416", 0x1F600 gives "1F600".
std::string hexCode(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

// Zero, negative values, surrogates and values above 0x10FFFF append nothing, so a key event
// without a character is harmless here. Otherwise the lead byte carries the length and the top
// bits, and each further byte carries six bits: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& s, int c) {
  if (c <= 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<char32_t> utf8CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow, and 0x3F >> extra masks off its length bits. For
    // E2 82 AC, extra is 2 and the mask 0x0F, so c goes 0x2, 0x82, 0x20AC. The text is expected to
    // be well-formed; a sequence cut off by the end of the string yields what was read so far.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    size_t j = i + 1;
    for (; j < s.size() && j <= i + static_cast<size_t>(extra); ++j)
      c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    out.push_back(c);
    i = j;
  }
  return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so E2 82 AC counts as one character
// and maxLength limits characters, not bytes.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops continuation bytes from the end until a byte that starts a character has gone too; an
// empty string stays empty.
void popUtf8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) return;  // the lead byte (or a plain one) ends the character
  }
}

// currString_ is copied from defaultMsg_, which works because defaultMsg_ is declared first. A
// player who presses OK without touching the field therefore confirms the default text.
InputWidget::InputWidget(std::string defaultMsg)
    : defaultMsg_(std::move(defaultMsg)), currString_(defaultMsg_) {
  const DisplayConstants& d = displayConstants();
  background = std::make_shared<AnimationWidget>(std::nullopt, INPUT_BACKGROUND_PICTURE);
  // The background's size must be known before anything else is placed: the text's left edge, the
  // rows and the field's box all derive from it, measured from the background's centre.
  const Vec2 bg = bgSize_ = background->getRect();
  left_ = -bg.x / 2 + designX(14);
  top_ = -0.35 * bg.y;
  label = std::make_shared<CustomFontLabel>(std::nullopt, INPUT_FONT);
  label->setPos(left_, top_ + designY(8));
  slash = std::make_shared<AnimationWidget>(std::nullopt, INPUT_CARET_PICTURE);
  slash->setAlignmentLeftTop();
  slash->setPos(left_, top_);
  slash->setVisible(false);
  okButton = std::make_shared<Button>(std::nullopt, INPUT_OK_PICTURE);
  okButton->setPos(designX(95), top_);
  cancelButton = std::make_shared<Button>(std::nullopt, INPUT_CLOSE_PICTURE);
  cancelButton->setPos(designX(145), top_);

  okButton->clickHandler = guard<bool>([this] {
    // Removing the dialog may drop the last outside reference to it, so hold keeps it alive until
    // this handler returns.
    auto hold = shared_from_this();
    AudioManager::play("UI_click");
    // Runs before the removal, while getContent() still has its dialog. The local copy lets the
    // handler replace confirmHandler_ without destroying the function that is running.
    if (auto handler = confirmHandler_) handler();
    UIManager::removeWidgetPurge(*this);
    return true;
  });
  cancelButton->clickHandler = guard<bool>([this] {
    auto hold = shared_from_this();
    AudioManager::play("UI_cancel");
    UIManager::removeWidgetPurge(*this);
    return true;
  });

  // The ticker holds only a weak pointer to the alive cell and checks it on each tick, so a tick
  // arriving after the widget is gone never touches this.
  blink_ = addTicker(*gameObject(), GENERIC_USERSCRIPT_TYPE,
                     [alive = std::weak_ptr<bool>(aliveCell()), this](UserComponent& c) {
                       auto cell = alive.lock();
                       if (cell && *cell) blink(c);
                     });
  BLINK_TIME.set(blink_->extraData(), 0.0);

  // The field: the left part of the background, clear of the buttons.
  if (GameObject* go = background->gameObject()) {
    // The background's own receiver covers the same area, so it is removed to leave the clicks to
    // the field's.
    if (EventReceiver* own = background->input()) go->removeComponent(own);
    field_ = go->add<EventReceiver>();
    // Covers the left 70% of the background: at a width of 400 it runs from -200 to 80.
    field_->setBox(-bg.x / 2, -bg.y / 2, 0.7 * bg.x, bg.y);
    field_->wantsKeys = true;
    field_->onMouse = guard<bool, EventReceiver&, const Event&>(
        [this](EventReceiver&, const Event& e) { return onField(e); });
    // The typed text stays, and so does the label; but the next click finds active_ false and
    // activate() then starts over with an empty text.
    field_->onLostFocus = guard<void, EventReceiver&>([this](EventReceiver&) {
      active_ = false;
      slash->setVisible(false);
    });
    field_->onKey =
        guard<bool, EventReceiver&, const Event&>([this](EventReceiver&, const Event& e) {
          onType(e);
          return false;  // keys go on to the key-handler stack
        });
  }
  active_ = false;
  showText();

  mask = std::make_shared<AnimationWidget>(std::nullopt, MASK_PICTURE);
  // Stretches the mask over the design screen. Taking 3 off the picture's size makes the result
  // slightly larger than the screen, and the check on both sizes keeps the divisor above zero.
  if (Sprite* s = mask->sprite(); s && mask->transform()) {
    const Vec2 p = s->contentSize();
    if (p.x > 3 && p.y > 3)
      mask->transform()->setScale(
          {d.FAKE_SCREEN_WIDTH / (p.x - 3), d.FAKE_SCREEN_HEIGHT / (p.y - 3)});
  }
  mask->setColor(0, 0, 0, 0.65);
  mask->setAlignmentLeftTop();
  mask->setPos(UDIM(0, 0));

  // Nothing below the dialog gets a click.
  swallow_ = gameObject()->add<EventReceiver>();
  // The box is centred on the dialog's node, so it covers the screen only when the node stands at
  // the centre, where go() puts it: a 1024 wide screen gives -512 to 512.
  swallow_->setBox(-d.SCREEN_WIDTH / 2.0, -d.SCREEN_HEIGHT / 2.0, d.SCREEN_WIDTH, d.SCREEN_HEIGHT);
  swallow_->onMouse = [](EventReceiver&, const Event&) { return true; };

  UIManager::lift_z_order_begin();
  // The mask is attached on its own and not under node(), so it neither moves nor scales with the
  // dialog's pop; cleanup() has to remove it separately for the same reason.
  UIManager::addWidget(mask);
  UIManager::addWidget(background, node());
  UIManager::addWidget(label, node());
  UIManager::addWidget(slash, node());
  UIManager::addWidget(okButton, node());
  UIManager::addWidget(cancelButton, node());
  UIManager::lift_z_order_end();
  setZ(1000);
}

// Only a release inside the field activates it. Clicks while it is already active keep the text,
// and every mouse event is claimed either way.
bool InputWidget::onField(const Event& e) {
  if (e.type == EventType::MouseButtonUp && !e.away) {
    director().setFocus(field_.get());
    if (!active_) activate();
  }
  return true;
}

void InputWidget::activate() {
  // Each time the field becomes active it starts a new, empty text (the default text goes
  // then); typing never wipes what was typed.
  currString_.clear();
  label->setText(std::string(), kInk);
  slash->setPos(left_, top_);
  slash->setVisible(true);
  active_ = true;
}

void InputWidget::onType(const Event& e) {
  if (e.type != EventType::KeyChar || !active_) return;
  // The length is taken before the edit and serves both tests: at 11 characters nothing more is
  // added but backspace still works, and at 0 backspace does nothing.
  const size_t n = utf8Length(currString_);
  // The key code only decides whether the key counts; the character added comes from e.unicode, so
  // it follows the keyboard layout.
  if (n < maxLength && e.keycode >= KEY_A && e.keycode <= KEY_9) appendUtf8(currString_, e.unicode);
  if (n > 0 && e.keycode == KEY_BACKSPACE) popUtf8(currString_);
  showText();
}

void InputWidget::showText() {
  // Must come before the text is set, so that a new character is measured and drawn in a font that
  // has it. The caret's place depends on that width.
  useFallbackFontIfNeeded();
  label->setText(currString_, kInk);
  slash->setPos(label->getRect().x + left_, top_);
}

// Switches the label at most once, at the first non-ASCII character its font lacks, and keeps the
// old size. There is no way back: fallbackFont_ stays set even when that character is deleted.
void InputWidget::useFallbackFontIfNeeded() {
  TextDrawer* drawer = label->textDrawer();
  if (fallbackFont_ || !drawer || !drawer->font()) return;
  const Font& font = *drawer->font();
  for (char32_t c : utf8CodePoints(currString_)) {
    if (c < 0x80 || font.hasGlyph(c)) continue;
    // A character typed on another keyboard layout: the CJK font draws nearly all of them.
    logInfo("InputWidget: ", drawer->fontName(), " has no glyph for U+", hexCode(c),
            "; drawing in ", INPUT_FALLBACK_FONT);
    drawer->loadFont(INPUT_FALLBACK_FONT, font.size());
    fallbackFont_ = true;
    return;
  }
}

void InputWidget::blink(UserComponent& c) {
  if (!active_) {
    blinkSteps_ = 0;
  } else {
    // One cycle lasts 1.5 s: hidden below 0.5 s, shown from there on, then the count restarts. The
    // 1e-9 margin absorbs rounding, so a product just under 0.5 still counts as 0.5.
    const double t = ++blinkSteps_ * FIXED_UPDATE_INTERVAL;
    if (t < 0.5 - 1e-9)
      slash->setVisible(false);
    else if (t < 1.5 - 1e-9)
      slash->setVisible(true);
    else
      blinkSteps_ = 0;
  }
  BLINK_TIME.set(c.extraData(), blinkTime());
}

// Multiplying a whole step count, instead of summing intervals, keeps rounding errors from piling
// up.
double InputWidget::blinkTime() const { return blinkSteps_ * FIXED_UPDATE_INTERVAL; }

void InputWidget::enableButtons(bool enable) {
  cancelButton->enable(enable);
  okButton->enable(enable);
}

// Needs the dialog to be owned by a shared_ptr, because of shared_from_this(). The sequence
// disables the buttons, pops the node and only then enables them, so the dialog can't be confirmed
// or closed by a click during the pop.
void InputWidget::go() {
  setZ(100000);
  mask->setZ(1000);
  setPos(UDIM(0.5, 0.5));
  UIManager::addWidget(shared_from_this());
  GameObject* go = gameObject();
  director().actions().push(std::make_unique<SequenceExecution>(
      go, executionList(
              std::make_unique<CallbackExecution>(go, guarded([this] { enableButtons(false); })),
              std::make_unique<PopExecution>(go, 0.2, 1.3),
              std::make_unique<CallbackExecution>(go, guarded([this] { enableButtons(true); })))));
}

void InputWidget::clearContent() {
  currString_.clear();
  label->setText(std::string(), kInk);
}

// A second call finds no node and returns. The base cleanup comes last because the parts are
// removed from n, which must still exist then.
void InputWidget::cleanup() {
  Node* n = node();
  if (!n) return;
  UIManager::removeWidgetPurge(*mask);
  UIManager::removeWidgetPurge(*background, n);
  UIManager::removeWidgetPurge(*label, n);
  UIManager::removeWidgetPurge(*slash, n);
  UIManager::removeWidgetPurge(*okButton, n);
  UIManager::removeWidgetPurge(*cancelButton, n);
  UIWidget::cleanup();
}

}  // namespace quop
