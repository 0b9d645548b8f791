// The results screen over a cleared level: its widgets, the slide-in, the star reveal and
// the tally that turns the stars, the coins and the time into the final score, the
// reaction, the skip, and the four ways off it (NEXT, RESTART, SHOP, QUIT) with their keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class AnimationWidget;
class CustomFontLabel;
class LevelPrompt;
class TextButton;
struct Event;

inline constexpr const char* SCORE_GRASS_PICTURE = "UI/score/score_grass.yaml";
inline constexpr const char* SCORE_HIGH_SCORE_PICTURE = "UI/score/score_new_high_score.yaml";
inline constexpr const char* SCORE_HIGH_SCORE_PICTURE_ZH =
    "UI/score/score_new_high_score_zh-hans.yaml";
inline constexpr const char* SCORE_SLOT_PICTURE = "UI/score/score_star_bg.yaml";
inline constexpr const char* SCORE_STAR_PICTURES[] = {
    "UI/score/score_star_1.yaml", "UI/score/score_star_2.yaml", "UI/score/score_star_3.yaml"};
inline constexpr const char* SCORE_STAR_ICON_PICTURE = "UI/score/score_star_icon.yaml";
inline constexpr const char* SCORE_COIN_ICON_PICTURE = "UI/score/score_coins.yaml";
inline constexpr const char* SCORE_CLOCK_ICON_PICTURE = "UI/score/score_clock_icon.yaml";
inline constexpr const char* SCORE_SEPARATION_PICTURE = "UI/score/score_separation.yaml";
inline constexpr const char* SCORE_COIN_PLATE_PICTURE = "UI/score/score_pause_coin.yaml";
inline constexpr const char* SCORE_CARD_PICTURE = "UI/score/score_doublecoin.yaml";
inline constexpr const char* GRASS_PLATE_PICTURE = "UI/common/common_grass.yaml";
inline constexpr const char* WAITING_PICTURE = "UI/shop/shop_waiting.yaml";
inline constexpr const char* GIRL_STOP = "girl/bear_stop.yaml";
inline constexpr const char* GIRL_REACTIONS[] = {"girl/bear_0.yaml", "girl/bear_1.yaml",
                                                 "girl/bear_2.yaml", "girl/bear_3.yaml"};
inline constexpr const char* GIRL_BOOM = "girl/boom.yaml";
inline constexpr const char* GIRL_BUBBLE = "girl/paopao.yaml";
inline constexpr const char* GIRL_SPARKLE = "girl/star.yaml";
inline constexpr const char* SCORE_BIG_FONT = "font_big.yaml";
inline constexpr const char* SCORE_COINS_FONT = "font_coins.yaml";
inline constexpr const char* SCORE_COINS_ADD_FONT = "font_coins_add.yaml";

// What the host calls by name with the outcome of a post to a social network.
inline constexpr const char* ON_SCORE_UI_POST_FB_MESSAGE_END = "onScoreUIPostFBMessageEnd";
inline constexpr const char* ON_SCORE_UI_POST_MESSAGE_END = "onScoreUIPostMessageEnd";
inline constexpr const char* ON_SCORE_UI_POST_MESSAGE_AUTH = "onScoreUIPostMessageAuth";

// The screen record: its root (z 2000, on the HUD layer) holds every widget.
struct ScoreUI : UIRecord {
  int episode = 0, level = 0;
  std::shared_ptr<AnimationWidget> bgMask;             // attached when the slide-in ends
  std::shared_ptr<AnimationWidget> backgroundWaiting;  // the waiting lock's spinner
  std::shared_ptr<AnimationWidget> scoreBG;
  std::shared_ptr<LevelPrompt> scoreLevelInfoBar;
  std::shared_ptr<AnimationWidget> scoreNewHighScore;
  std::shared_ptr<AnimationWidget> scoreAnimation, scoreBomb;  // the girl and the blast
  std::shared_ptr<AnimationWidget> scoreSlot;
  std::array<std::shared_ptr<AnimationWidget>, 3> scoreCollectable;
  std::shared_ptr<AnimationWidget> nextPlate, restartPlate, quitPlate, socialPlate;
  std::shared_ptr<TextButton> nextButton, restartButton, quitButton, shopButton;
  std::shared_ptr<AnimationWidget> coinPlate;
  std::shared_ptr<CustomFontLabel> coinText, coinAddText, yourFinalScore;
  std::shared_ptr<AnimationWidget> scoreSeparation, scoreStarIcon;
  std::shared_ptr<CustomFontLabel> scoreBonusText, scoreResultText;
  std::shared_ptr<AnimationWidget> doubleCoinCard;  // null in the desktop editions
  std::vector<std::shared_ptr<AnimationWidget>> doublCoinShinings, shinings;
  std::shared_ptr<AnimationWidget> bubbleAnimation;
  KeyHandlerToken keys;
  bool leaving = false;  // a button started the slide-out: no button acts any more
  // The key list: 1 QUIT, 2 SHOP, 3 RESTART, 4 NEXT (left to right); NEXT at first.
  int selected = 4;
  TextButton* menuButton(int position) const;
};
using ScoreUIPtr = std::shared_ptr<ScoreUI>;

// The open screen, or null once it is gone.
const ScoreUIPtr& scoreUI();
// False from the start of the slide-in until the tally's last step.
bool scoreAnimationCompleted();
// While true the screen's keys are ignored.
bool scoreUIControlLock();

// The clear time as the screen shows it: minutes (not wrapped at the hour) and seconds, two
// digits each, ":", the seconds mark, then up to three digits of the fraction.
std::string scoreTimeText(double seconds);

// --- Building and tearing down (the level clear's reaction calls them).
// The screen of the current level: widgets, key handler pushed, the cursor on NEXT. Every
// count of the tally starts from 0.
ScoreUIPtr createScoreUI(int episode);
// Pops its key handler, purges its widgets, frees its root; scoreUI() becomes null.
void destroyScoreUI(const ScoreUIPtr& screen);
// The root one screen below the view (for the slide-in) or at the view, three buttons off.
void resetScoreUIWidgetsIn(ScoreUI& screen);
void resetScoreUIWidgetsOut(ScoreUI& screen);
// NEXT, RESTART and QUIT together (SHOP is never part of it).
void score_enableUIButton(ScoreUI& screen, bool enabled);

// --- The show.
void animateScoreUIWidgetsIn(ScoreUI& screen, bool duckMusic);
// The tally and the reaction; the reveal's last step calls it.
void countScore();
// Every running timed action brought to its end; on this screen that completes the show
// from any point of it.
void skipScoreUI();
// The waiting lock: buttons off, the screen dimmed, the spinner turning.
void lockScoreUI(bool lock);

// --- Leaving.
void animateScoreUIWidgetsOut(ScoreUI& screen, std::function<void()> func, bool restoreMusic);
// The key cursor on the selected button, off the other three.
void refreshScoreButton();
void onControllerScore(const Event& event);
// The screen goes, play resumes, the level is quit, the indices back to 1-1, the title.
void quitToEpisode();

// --- Outcomes of a post, which the host reports (nothing in the game starts one).
void onScoreUIPostFBMessageEnd(bool succeeded);
void onScoreUIPostMessageEnd(bool succeeded);
void onScoreUIPostMessageAuth(bool succeeded);
// Defines the three by name.
void defineScorePostEntryPoints();

}  // namespace quop
