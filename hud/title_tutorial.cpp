/*
 * Runs a strip of cards that drops in from above the screen, with a back button and a layer that
 * turns pointer drags into strip movement. One shared record holds it all: createTitleTutorial
 * fills it with everything parked off screen, animateTutorialOn drops it in and takes the keys,
 * animateTutorialOff gives the keys up and lifts it out, and destroyTitleTutorial empties it.
 * Without a record, showing and hiding do nothing. Pointer and keys move the same strip, but the
 * key cursor is an index of its own, matched to the strip's each time the gallery drops in.
 */
#include "hud/title_tutorial.h"

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"
#include "engine/services/analytics.h"
#include "hud/prompts.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/swipe_pager.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::gallery {
namespace {

struct State {
  TutorialUIPtr ui;
};
State& state() { return resettableState<State>("hud.titleTutorial"); }

constexpr const char* kEnglishFont = "showcard_30.yaml";
constexpr double kCardTopY = 196.0 / 768;
constexpr double kCardWidth = 388.0 / 1024;  // a card's width on the strip, of the screen's
// Fractions of the screen, like the other positions here; y grows downwards, so a negative y parks
// a widget above the view.
constexpr double kBackRestX = 20.0 / 1024, kBackRestY = 656.0 / 768;
constexpr double kBackBounce = 30.0 / 768;
constexpr double kHintScale = 0.6;
constexpr double kKeyStepSeconds = 0.13;

// The strip's unit: the design screen (the display itself in level-mapping mode).
double sw() { return UDIM(1, 0).x; }
double sh() { return UDIM(0, 1).y; }
bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

void enterShop() { callByName(GALLERY_ENTER_SHOP, {}); }

ExecutionPtr moveTo(UIWidget& w, double seconds, double x, double y) {
  return std::make_unique<MoveToExecution>(w.gameObject(), seconds, x, y);
}

// Chinese has its own word and font; every other language gets the English word.
std::shared_ptr<TextButton> makeBackButton() {
  std::shared_ptr<CustomFontLabel> label;
  if (chinese()) {
    label = std::make_shared<CustomFontLabel>(std::nullopt, CHINESE_FONT);
    label->setText("返回", {1, 1, 1, 1}, TEXT_ALIGN_LEFT);
  } else {
    label = std::make_shared<CustomFontLabel>("BACK", kEnglishFont);
  }
  return std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
}

// Leaves by popping the menu state; it neither hides nor destroys the gallery itself.
void onBack() {
  AudioManager::play("UI_cancel");
  director().actions().suppressAll();
  // Only the gallery's own state: a click that comes late pops nobody else's screen.
  if (UIStack::getTop() == MS_HELP) UIStack::pop();
}

// Shows the highlight of the cursor's card only.
void refreshHighlight(TutorialUI& ui) {
  // The cursor counts from 1 and the list from 0, so cursor 3 lights entry 2.
  for (size_t i = 0; i < ui.episodeList.size(); ++i)
    ui.episodeList[i]->enable(static_cast<int>(i) + 1 == ui.curEpisodeIdx);
}

void enableControls(TutorialUI& ui, bool on) {
  ui.swipeLayer->enable(on);
  ui.backButton->enable(on);
}

// The strip follows the pointer one to one inside its bounds, at half its travel beyond.
void swipeMoving(TutorialUI& ui, double t, double x, double y, double dx) {
  // Measured from where the strip stood when the drag began, so dx is the whole travel so far, not
  // the last step. Pulling right by 0.2 of the width from the right bound, 0, gives 0.2, which is
  // halved to 0.1.
  double f = ui.dragStartFraction + dx / sw();
  if (f < tutorialBoundaryLeft) f = tutorialBoundaryLeft + (f - tutorialBoundaryLeft) * 0.5;
  if (f > tutorialBoundaryRight) f = tutorialBoundaryRight + (f - tutorialBoundaryRight) * 0.5;
  ui.tutorialLayer->setPos(f * sw(), 0);
  ui.tutorialLayer->updateSwipeVelocity(t, x, y);
}

// The record owns this layer and the layer keeps the callbacks, so they hold the record weakly: a
// shared pointer here would form a cycle and keep the gallery alive for good.
std::shared_ptr<EpisodeSwipeWidget> makeSwipeLayer(const std::weak_ptr<TutorialUI>& weak) {
  auto begin = [weak](double, double, double, double, double) {
    if (TutorialUIPtr ui = weak.lock()) {
      ui->dragStartFraction = ui->tutorialLayer->getPos().x / sw();
      ui->tutorialLayer->startDrag();
    }
  };
  auto moving = [weak](double t, double x, double y, double dx, double) {
    if (TutorialUIPtr ui = weak.lock()) swipeMoving(*ui, t, x, y, dx);
  };
  auto end = [weak](double t, double x, double y, double, double) {
    if (TutorialUIPtr ui = weak.lock()) {
      ui->tutorialLayer->updateSwipeVelocity(t, x, y);
      ui->tutorialLayer->startDrift();
    }
  };
  return std::make_shared<EpisodeSwipeWidget>(begin, moving, end);
}

void addCards(TutorialUI& ui) {
  for (int i = 1; i <= TUTORIAL_COUNT; ++i) {
    TutorialFramePtr card = createTutorialFrame(i);
    if (!card) continue;
    // A card that reports no width yet falls back to the standard frame size, which keeps the
    // division below off zero.
    const double drawn = card->getRect().x > 0 ? card->getRect().x : tutorialFrameSize().x;
    card->transform()->setScale(kCardWidth * sw() / drawn);
    // Left edges run from 318/1024 of the width in steps of 488/1024, so card 2 starts at
    // 806/1024.
    card->setPos((tutorialButtonCenterX + (i - 1) * tutorialButtonSpace) * sw(), kCardTopY * sh());
    auto highlight = std::make_shared<AnimationWidget>(std::nullopt, GALLERY_HIGHLIGHT_PICTURE);
    highlight->setAlignmentLeftTop();
    const Vec2 pic = card->pic ? card->pic->getPos() : Vec2{};
    highlight->setPos(pic.x - 8, pic.y - 8);  // round the picture
    // As a child of the card, the highlight moves and scales with it, and its position is in the
    // card's own coordinates.
    UIManager::addWidget(highlight, card->node());
    highlight->setZ(20);
    highlight->enable(false);
    UIManager::addWidget(card, ui.tutorialLayer->node());
    // Both lists grow together, so one index finds a card and its highlight; destroyTitleTutorial
    // relies on that.
    ui.tutorialButtons.push_back(card);
    ui.episodeList.push_back(highlight);
  }
}

void removeKeys(TutorialUI& ui) {
  if (ui.keys) RemoveEventCallback(ui.keys);
  ui.keys = {};
}

// Moves the cursor by one card and stops at both ends without wrapping. With cursor and strip at
// 3, a step right makes the cursor 4 and shifts the strip one pitch to the left. If the strip
// already reports card 4, only the highlight changes.
void pageBy(TutorialUI& ui, int step) {
  const int next = ui.curEpisodeIdx + step;
  if (next >= 1 && next <= TUTORIAL_COUNT) {
    logInfo("Help gallery: card ", next);
    AudioManager::play("UI_click");
    ui.curEpisodeIdx = next;
    EpisodeLayer& layer = *ui.tutorialLayer;
    const int shown = layer.getCurrentEpisodeButtonIndex();
    if (shown != next) {
      const double x = layer.getPos().x, pitch = tutorialButtonSpace * sw();
      layer.compensate(shown < next ? x - pitch : x + pitch, kKeyStepSeconds);
      layer.setCurrentEpisodeButtonIndex(next);
    }
  }
  refreshHighlight(ui);
}

}  // namespace

const TutorialUIPtr& tutorialUI() { return state().ui; }

Vec2 galleryBackRest() { return UDIM(kBackRestX, kBackRestY); }

void createTitleTutorial() {
  if (state().ui) destroyTitleTutorial();
  auto ui = std::make_shared<TutorialUI>();
  std::weak_ptr<TutorialUI> weak = ui;
  ui->backButton = makeBackButton();
  // A quarter of a screen above the top edge, the same spot animateTutorialOff returns it to.
  ui->backButton->setPos(galleryBackRest().x, -sh() * 0.25);
  ui->backButton->clickHandler = [] {
    onBack();
    return true;
  };
  ui->hintA = std::make_shared<AnimationWidget>(std::nullopt, GALLERY_A_HINT_PICTURE);
  ui->hintA->setAlignmentLeftTop();
  ui->hintA->transform()->setScale(kHintScale);
  ui->hintA->setPos(-12, -12);
  UIManager::addWidget(ui->hintA, ui->backButton->node());
  ui->hintA->setZ(10);
  ui->tutorialLayer = std::make_shared<EpisodeLayer>(TUTORIAL_COUNT, tutorialButtonSpace,
                                                     tutorialBoundaryLeft, tutorialBoundaryRight);
  ui->tutorialLayer->setPos(0, -sh());
  addCards(*ui);
  ui->swipeLayer = makeSwipeLayer(weak);
  ui->swipeLayer->setPos(0, -sh());
  UIManager::lift_z_order_begin();
  UIManager::addWidget(ui->backButton, ui->node());
  UIManager::addWidget(ui->tutorialLayer, ui->node());
  UIManager::addWidget(ui->swipeLayer, ui->node());
  UIManager::lift_z_order_end();
  UIManager::addWidget(ui);
  state().ui = ui;
}

void destroyTitleTutorial() {
  // Moving the pointer out makes tutorialUI() null at once, while the local copy keeps the record
  // alive until the teardown is done. Widgets then go children first: each is removed from its
  // parent's node before that parent is removed.
  TutorialUIPtr ui = std::move(state().ui);
  if (!ui) return;
  removeKeys(*ui);
  UIManager::removeWidgetPurge(*ui->hintA, ui->backButton->node());
  UIManager::removeWidgetPurge(*ui->backButton, ui->node());
  for (size_t i = 0; i < ui->tutorialButtons.size(); ++i) {
    TutorialFrame& card = *ui->tutorialButtons[i];
    destroyTutorialFrame(card);
    UIManager::removeWidgetPurge(*ui->episodeList[i], card.node());
    UIManager::removeWidgetPurge(card, ui->tutorialLayer->node());
  }
  UIManager::removeWidgetPurge(*ui->tutorialLayer, ui->node());
  UIManager::removeWidgetPurge(*ui->swipeLayer, ui->node());
  UIManager::removeWidget(*ui);
  ui->cleanup();
}

void animateTutorialOn() {
  TutorialUIPtr ui = state().ui;
  if (!ui) return;
  logInfo("Help gallery: in, card ", ui->tutorialLayer->getCurrentEpisodeButtonIndex());
  // Dragging and BACK stay off during the drop; the callback at the end of the sequence turns them
  // on.
  enableControls(*ui, false);
  EpisodeLayer& layer = *ui->tutorialLayer;
  // The strip keeps its x, so the gallery returns on the card it was left at.
  const double x = layer.getPos().x;
  const Vec2 back = galleryBackRest();
  std::vector<ExecutionPtr> together;
  // Three moves of 0.6 seconds in all: past the rest position by 0.026 of the height, back above
  // it by 0.013, then to 0.
  together.push_back(std::make_unique<SequenceExecution>(
      nullptr, executionList(moveTo(layer, 0.3, x, 0.026 * sh()),
                             moveTo(layer, 0.2, x, -0.013 * sh()), moveTo(layer, 0.1, x, 0))));
  together.push_back(moveTo(*ui->swipeLayer, 0.1, 0, 0));
  // BACK bounces in step with the strip, from 656/768 of the height down to 686/768, up to 626/768
  // and back to 656/768.
  together.push_back(std::make_unique<SequenceExecution>(
      nullptr, executionList(moveTo(*ui->backButton, 0.3, back.x, back.y + kBackBounce * sh()),
                             moveTo(*ui->backButton, 0.2, back.x, back.y - kBackBounce * sh()),
                             moveTo(*ui->backButton, 0.1, back.x, back.y))));
  std::weak_ptr<TutorialUI> weak = ui;
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<ConcurrentExecution>(nullptr, std::move(together)),
                             std::make_unique<CallbackExecution>(nullptr, [weak] {
                               if (TutorialUIPtr u = weak.lock()) enableControls(*u, true);
                             }))));
  // One handler of the gallery's at a time, whoever pushed since.
  removeKeys(*ui);
  ui->keys = SetEventCallback(onControllerTutorial);
  // A drag can leave the strip on another card than the cursor's, so the cursor takes the strip's
  // index before the highlight is drawn.
  ui->curEpisodeIdx = layer.getCurrentEpisodeButtonIndex();
  refreshHighlight(*ui);
}

void animateTutorialOff() {
  TutorialUIPtr ui = state().ui;
  if (!ui) return;
  logInfo("Help gallery: out");
  // The keys go before the slide starts, so no key pages the strip while it leaves.
  removeKeys(*ui);
  enableControls(*ui, false);
  EpisodeLayer& layer = *ui->tutorialLayer;
  const double x = layer.getPos().x;
  const Vec2 back = galleryBackRest();
  std::vector<ExecutionPtr> together;
  // The drop-in reversed: a small lift, a dip, then a full screen height up, where
  // createTitleTutorial first put the strip.
  together.push_back(std::make_unique<SequenceExecution>(
      nullptr, executionList(moveTo(layer, 0.1, x, -0.013 * sh()),
                             moveTo(layer, 0.2, x, 0.026 * sh()), moveTo(layer, 0.3, x, -sh()))));
  together.push_back(moveTo(*ui->swipeLayer, 0.1, 0, -sh()));
  together.push_back(std::make_unique<SequenceExecution>(
      nullptr, executionList(moveTo(*ui->backButton, 0.1, back.x, back.y),
                             moveTo(*ui->backButton, 0.2, back.x, back.y - kBackBounce * sh()),
                             moveTo(*ui->backButton, 0.3, back.x, -sh() * 0.25))));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(together)));
}

void onControllerTutorial(const Event& e) {
  TutorialUI* ui = state().ui.get();
  // While the strip is moving all keys are dropped, not queued, so a new page step starts from a
  // strip at rest.
  if (!ui || ui->tutorialLayer->isInMoving()) return;
  if (e.type == EventType::KeyUp) {
    // The pad's A, and Backspace for a keyboard, go back.
    if (e.keycode == OUYA_KEY_A || e.keycode == KEY_BACKSPACE) {
      AudioManager::play("UI_click");
      ui->backButton->press();
    } else if (e.keycode == OUYA_KEY_R2) {
      AudioManager::play("UI_click");
      enterShop();
      analytics().logEvent("EnterShop", {"from tutorial", ""});
    }
    return;
  }
  // Paging acts on the press, while going back and the shop act on the release above.
  if (e.type != EventType::KeyDown) return;
  if (e.keycode == OUYA_KEY_LEFT) pageBy(*ui, -1);
  if (e.keycode == OUYA_KEY_RIGHT) pageBy(*ui, 1);
}

void setupTitleTutorial() {
  auto define = [](const char* name, void (*fn)()) {
    // Adapts a plain function to the by-name call: arguments are ignored and an empty value is
    // returned. The pointer is captured by copy because the parameter is gone by the time of the
    // call.
    functions().define(name, [fn](CallArgs) -> Value {
      fn();
      return {};
    });
  };
  define(TITLE_TUTORIAL_CREATE, createTitleTutorial);
  define(TITLE_TUTORIAL_DESTROY, destroyTitleTutorial);
  define(TITLE_TUTORIAL_ON, animateTutorialOn);
  define(TITLE_TUTORIAL_OFF, animateTutorialOff);
}

}  // namespace quop::gallery
