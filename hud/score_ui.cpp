// The results screen's construction and teardown, and the clear time's text.
#include "hud/score_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/display.h"
#include "core/module_state.h"
#include "engine/gfx/render.h"
#include "engine/scene/node.h"
#include "hud/hud.h"
#include "hud/prompts.h"
#include "hud/score_internal.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace score_internal {

// The files of the screen reach the same record through this accessor; createScoreUI puts it back
// to its defaults for each new screen.
ScoreState& state() { return resettableState<ScoreState>("hud.score"); }

}  // namespace score_internal

namespace {

using score_internal::state;

constexpr int kScoreZ = 2000;
// Has to stay above the 10000 that lockScoreUI gives the mask, or the mask would cover the
// spinner.
constexpr int kSpinnerZ = 15000;
constexpr const char* kLabelFont = "showcard_30.yaml";
constexpr const char* kChineseFont = "chinese_heiti.yaml";

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }
double sw() { return displayConstants().FAKE_SCREEN_WIDTH; }
double sh() { return displayConstants().FAKE_SCREEN_HEIGHT; }
// A point of the 1024 x 768 design screen on this one.
Vec2 design(double x, double y) { return UDIM(x / 1024, y / 768); }

std::shared_ptr<AnimationWidget> picture(const std::string& desc) {
  return std::make_shared<AnimationWidget>(std::nullopt, desc);
}
std::shared_ptr<AnimationWidget> pictureAt(const std::string& desc, double x, double y) {
  auto w = picture(desc);
  w->setPos(design(x, y));
  return w;
}

std::shared_ptr<TextButton> textButton(const char* english, const char* zh) {
  // A null Chinese text keeps the English label and its font in Chinese as well. SHOP relies on
  // this.
  const bool useChinese = chinese() && zh;
  auto label = std::make_shared<CustomFontLabel>(useChinese ? zh : english,
                                                 useChinese ? kChineseFont : kLabelFont);
  return std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
}

// The buttons' row along the bottom, by the middle of each (QUIT, SHOP, RESTART, NEXT), and
// the grass plate under each.
constexpr double kButtonX[] = {134, 388, 636, 890};
constexpr double kButtonMidY = 706;
void placeButton(TextButton& b, AnimationWidget* plate, int position) {
  // position counts from 1, in the order of kButtonX, and must match ScoreUI::menuButton.
  const Vec2 mid = design(kButtonX[position - 1], kButtonMidY);
  const Vec2 size = b.getRect();
  // A button is placed by its top left corner and a plate by its middle. On a 1024 x 768 view, a
  // button of 200 x 60 at position 1 goes to (34, 676) and its plate to (134, 740).
  b.setPos(mid.x - size.x / 2, mid.y - size.y / 2);
  // The plate may be null: the distributor edition has none under SHOP.
  if (plate) plate->setPos(mid.x, mid.y + size.y / 2 + 4);
}

// The star slots: a shallow arc, the middle star highest, over the board's sockets.
Vec2 slotOrigin() { return {sw() / 2 - 200, design(0, 70).y}; }
Vec2 starPlace(int i) {
  const Vec2 o = slotOrigin();
  // On a 1024 x 768 view the slot starts at (312, 70), which puts the stars at x = 332, 452 and
  // 572, with y = 90 for the outer two and 74 for the middle one.
  return {o.x + 80 + 120 * i - 60, o.y + (i == 1 ? 66 : 82) - 62};
}

void buildBoard(ScoreUI& s) {
  // Only made here. attachAll leaves the mask out, and animateScoreUIWidgetsIn attaches it after
  // the slide.
  s.bgMask = makeModalMask();
  s.backgroundWaiting = picture(WAITING_PICTURE);
  s.backgroundWaiting->setPos(sw() / 2, sh() / 2);
  s.backgroundWaiting->setVisible(false);
  s.scoreBG = pictureAt(SCORE_GRASS_PICTURE, 512, 360);
  s.scoreLevelInfoBar = std::make_shared<LevelPrompt>(s.episode, s.level);
  // Waits hidden above the top edge, at -40 in design units, until startReveal shows it and moves
  // it down to 27.
  s.scoreLevelInfoBar->setPos(sw() / 2, UDIM(0, -40.0 / 768).y);
  s.scoreLevelInfoBar->setVisible(false);
  s.scoreNewHighScore =
      pictureAt(chinese() ? SCORE_HIGH_SCORE_PICTURE_ZH : SCORE_HIGH_SCORE_PICTURE, 750, 269);
  s.scoreNewHighScore->setVisible(false);
  s.scoreAnimation = pictureAt(GIRL_STOP, 534, 460);
  s.scoreBomb = pictureAt(GIRL_BOOM, 534, 460);
  // Hidden and held on its first frame; startReaction shows it and lets it play.
  s.scoreBomb->setVisible(false);
  s.scoreBomb->pauseAnimation(true);
  s.scoreSlot = picture(SCORE_SLOT_PICTURE);
  s.scoreSlot->setAlignmentLeftTop();
  s.scoreSlot->setPos(slotOrigin());
  for (int i = 0; i < 3; ++i) {
    s.scoreCollectable[i] = picture(SCORE_STAR_PICTURES[i]);
    s.scoreCollectable[i]->setAlignmentLeftTop();
    s.scoreCollectable[i]->setPos(starPlace(i));
    s.scoreCollectable[i]->setVisible(false);
  }
}

void buildButtons(ScoreUI& s) {
  s.nextPlate = picture(GRASS_PLATE_PICTURE);
  s.restartPlate = picture(GRASS_PLATE_PICTURE);
  s.quitPlate = picture(GRASS_PLATE_PICTURE);
  if (!persistSwitches().distributorEdition) s.socialPlate = picture(GRASS_PLATE_PICTURE);
  s.quitButton = textButton("QUIT", "退出");
  // This button is outside score_enableUIButton, so the call at the end of this function does not
  // disable it.
  s.shopButton = textButton("SHOP", nullptr);  // no Chinese label
  s.restartButton = textButton("RESTART", "重玩本关");
  s.nextButton = textButton("NEXT", "下一关");
  placeButton(*s.quitButton, s.quitPlate.get(), 1);
  placeButton(*s.shopButton, s.socialPlate.get(), 2);
  placeButton(*s.restartButton, s.restartPlate.get(), 3);
  placeButton(*s.nextButton, s.nextPlate.get(), 4);
  // Off while the screen slides in; the slide-in's third step turns them on.
  score_enableUIButton(s, false);
}

void buildCounters(ScoreUI& s) {
  const char* font = chinese() ? kChineseFont : kLabelFont;
  s.coinPlate = pictureAt(SCORE_COIN_PLATE_PICTURE, 140, 300);
  s.coinText = std::make_shared<CustomFontLabel>(std::nullopt, SCORE_COINS_FONT);
  s.coinText->setPos(design(246, 282));
  s.coinAddText = std::make_shared<CustomFontLabel>(std::nullopt, SCORE_COINS_ADD_FONT);
  s.coinAddText->setPos(design(246, 236));
  s.yourFinalScore = std::make_shared<CustomFontLabel>(std::nullopt, font);
  // Transparent as well as hidden: step 24 of the tally makes the label visible and step 25 fades
  // its text in.
  s.yourFinalScore->setText(chinese() ? "你的得分" : "YOUR FINAL SCORE", Color{0, 0, 0, 0},
                            TEXT_ALIGN_CENTRE);
  s.yourFinalScore->setPos(design(512, 250));
  s.yourFinalScore->setVisible(false);
  s.scoreSeparation = pictureAt(SCORE_SEPARATION_PICTURE, 512, 290);
  s.scoreSeparation->setVisible(false);
  s.scoreStarIcon = picture(SCORE_STAR_ICON_PICTURE);
  s.scoreStarIcon->setAlignmentLeftTop();
  s.scoreStarIcon->setPos(design(390, 220));
  s.scoreStarIcon->setVisible(false);
  s.scoreBonusText = std::make_shared<CustomFontLabel>(std::nullopt, SCORE_BIG_FONT);
  s.scoreBonusText->setPos(design(650, 230));
  s.scoreResultText = std::make_shared<CustomFontLabel>(std::nullopt, SCORE_BIG_FONT);
  s.scoreResultText->setPos(design(512, 310));
  // In any other edition the pointer stays null, so code that uses the card has to test it, as
  // countScore does.
  if (isStandardEdition()) {
    s.doubleCoinCard = pictureAt(SCORE_CARD_PICTURE, 140, 440);
    s.doubleCoinCard->setVisible(isDoubleCoinAvailable());
  }
}

void attachAll(ScoreUI& s) {
  Node* root = s.node();
  // Entries that are null are passed over: socialPlate and doubleCoinCard do not exist in every
  // edition. The mask is left out on purpose. A widget added to this list also has to go into the
  // list in destroyScoreUI.
  UIManager::lift_z_order_begin();
  for (const auto& w : std::initializer_list<UIRecordPtr>{s.scoreBG,
                                                          s.scoreAnimation,
                                                          s.scoreBomb,
                                                          s.scoreSlot,
                                                          s.scoreCollectable[0],
                                                          s.scoreCollectable[1],
                                                          s.scoreCollectable[2],
                                                          s.scoreLevelInfoBar,
                                                          s.nextPlate,
                                                          s.nextButton,
                                                          s.restartPlate,
                                                          s.restartButton,
                                                          s.socialPlate,
                                                          s.quitPlate,
                                                          s.quitButton,
                                                          s.yourFinalScore,
                                                          s.scoreSeparation,
                                                          s.scoreStarIcon,
                                                          s.scoreBonusText,
                                                          s.scoreResultText,
                                                          s.scoreNewHighScore,
                                                          s.coinPlate,
                                                          s.coinText,
                                                          s.coinAddText,
                                                          s.doubleCoinCard,
                                                          s.shopButton})
    if (w) UIManager::addWidget(w, root);
  UIManager::lift_z_order_end();
  // Added outside the lifted group and given a fixed height of its own, because it must lie over
  // the mask whenever the screen is locked.
  UIManager::addWidget(s.backgroundWaiting, root);
  s.backgroundWaiting->setZ(kSpinnerZ);
}

void purge(ScoreUI& s, const UIRecordPtr& w) {
  // Accepts a null widget, so teardown can name every widget without asking which ones this
  // edition or this run of the show created.
  if (w && s.node()) UIManager::removeWidgetPurge(*w, s.node());
}

}  // namespace

// The keys and the cursor find their button through this. Positions run from the left, starting at
// 1, and anything outside 1 to 4 gives null, which the callers test.
TextButton* ScoreUI::menuButton(int position) const {
  switch (position) {
    case 1:
      return quitButton.get();
    case 2:
      return shopButton.get();
    case 3:
      return restartButton.get();
    case 4:
      return nextButton.get();
    default:
      return nullptr;
  }
}

// This is a reference to the state's own pointer, which destroyScoreUI resets. A caller that needs
// the screen beyond a teardown must take a copy.
const ScoreUIPtr& scoreUI() { return state().scoreUI; }
bool scoreAnimationCompleted() { return state().scoreAnimationCompleted; }
bool scoreUIControlLock() { return state().scoreUIControlLock; }

std::string scoreTimeText(double seconds) {
  // NaN, infinity and negative times are shown as zero; the cast below could not take the first
  // two.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const double whole = std::floor(seconds);
  const auto total = static_cast<long long>(whole);
  // The fraction's shortest decimal form (14 significant digits), its first three digits.
  char fraction[32];
  // Fourteen digits drop the noise of the binary fraction. 65.25 leaves "0.25", and the digits
  // after the point are cut to three, not rounded or padded, so the result is 01:05"25.
  std::snprintf(fraction, sizeof fraction, "%.14g", seconds - whole);
  std::string digits = "000";
  // A whole number prints as "0" without a point, and a tiny fraction prints with an exponent.
  // Both keep "000".
  if (const char* point = std::strchr(fraction, '.'); point && !std::strchr(fraction, 'e'))
    digits = std::string(point + 1).substr(0, 3);
  char out[64];
  // Minutes are not carried into hours: 3725 s gives 62:05.
  std::snprintf(out, sizeof out, "%02lld:%02lld\"%s", total / 60, total % 60, digits.c_str());
  return out;
}

ScoreUIPtr createScoreUI(int) {
  auto s = std::make_shared<ScoreUI>();
  // Every screen counts from 0, whatever a skip left of the last one.
  score_internal::ScoreState& m = state();
  // Assigned through the reference, so m remains valid. This also lets go of any earlier screen
  // without tearing it down, so that one must have been destroyed before.
  m = score_internal::ScoreState{};
  // Both indices are needed before buildBoard, which hands them to the level bar, and are kept for
  // the exits.
  s->episode = GameArbiter::getGameEpisodeIndex();
  s->level = GameArbiter::getGameLevelIndex();
  s->node()->setZOrder(kScoreZ);
  buildBoard(*s);
  buildButtons(*s);
  buildCounters(*s);
  score_internal::wireScoreButtons(*s);
  attachAll(*s);
  showActionButtonTutorial(false);
  // Set only when the screen is fully built, but before refreshScoreButton, which looks the screen
  // up here and would otherwise show no cursor.
  m.scoreUI = s;
  // The cursor starts on NEXT.
  s->selected = 4;
  s->keys = SetEventCallback(onControllerScore);
  refreshScoreButton();
  return s;
}

void destroyScoreUI(const ScoreUIPtr& screen) {
  // A screen without a node counts as already destroyed, so a repeated call ends here.
  if (!screen || !screen->node()) return;
  ScoreUI& s = *screen;
  // Its own handler, wherever it lies: a dialog's above it stays.
  RemoveEventCallback(s.keys);
  s.keys = {};
  purge(s, s.backgroundWaiting);
  showActionButtonTutorial(true);
  for (const auto& w : std::initializer_list<UIRecordPtr>{
           s.shopButton,          s.scoreSlot,           s.scoreBG,
           s.scoreAnimation,      s.scoreBomb,           s.scoreCollectable[0],
           s.scoreCollectable[1], s.scoreCollectable[2], s.scoreLevelInfoBar,
           s.nextPlate,           s.restartPlate,        s.quitPlate,
           s.socialPlate,         s.nextButton,          s.restartButton,
           s.quitButton,          s.yourFinalScore,      s.scoreSeparation,
           s.scoreStarIcon,       s.scoreBonusText,      s.scoreResultText,
           s.scoreNewHighScore,   s.coinPlate,           s.coinText,
           s.coinAddText,         s.doubleCoinCard,      s.bubbleAnimation})
    purge(s, w);
  // The sparkles are kept in lists, one for the card and one for the three-star reaction. Either
  // is empty if its part of the show never ran.
  for (const auto& w : s.doublCoinShinings) purge(s, w);
  for (const auto& w : s.shinings) purge(s, w);
  if (s.bgMask) {
    // A screen closed before its slide-in finished never attached the mask, so there is nothing to
    // remove from the UI and the mask is cleaned up directly.
    if (UIManager::hasWidget(*s.bgMask, s.node()))
      UIManager::removeWidgetPurge(*s.bgMask, s.node());
    else
      s.bgMask->cleanup();
  }
  // The root goes last, since purge needs its node to remove the widgets from.
  s.cleanup();
  // Cleared only if it still points to this screen, so that destroying an old one does not drop
  // its successor.
  if (state().scoreUI == screen) state().scoreUI.reset();
}

void resetScoreUIWidgetsIn(ScoreUI& screen) {
  // One view height below its place, which is where the slide-in starts.
  if (Node* n = screen.node()) n->setPosition({0, sh()});
  score_enableUIButton(screen, false);
}

void resetScoreUIWidgetsOut(ScoreUI& screen) {
  // Puts a screen caught in the middle of its slide-in at its resting place, so that the slide-out
  // starts from there.
  if (Node* n = screen.node()) n->setPosition({0, 0});
  score_enableUIButton(screen, false);
}

void score_enableUIButton(ScoreUI& screen, bool enabled) {
  // SHOP is not among them; leave and lockScoreUI switch it themselves. A button that does not
  // exist is passed over.
  for (TextButton* b :
       {screen.nextButton.get(), screen.restartButton.get(), screen.quitButton.get()})
    if (b) b->enable(enabled);
}

void refreshScoreButton() {
  ScoreUI* s = state().scoreUI.get();
  if (!s) return;
  // Every button is set, not just the new one, so the cursor also goes from the one that had it.
  for (int position = 1; position <= 4; ++position)
    if (TextButton* b = s->menuButton(position)) b->showCursor(position == s->selected);
}

}  // namespace quop
