// The results screen's show: the slide-in, the star reveal, the tally, the skip and the
// waiting lock.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/display.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/time.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "hud/hud.h"
#include "hud/prompts.h"
#include "hud/score_internal.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/ticker.h"

namespace quop {
namespace score_internal {

// startReveal and countScore call this when they begin. Outside a skip it does nothing; during one
// it makes the loop in skipScoreUI go round again for the actions just queued.
void startedPart() {
  if (state().skipping) state().startedDuringSkip = true;
}

// A label that is about to fade in is written with opaque false: the text is set, and can be
// measured, but stays transparent until the fade brings it up.
void showText(CustomFontLabel& label, const std::string& text, int align, bool opaque) {
  label.setText(text, opaque ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0}, align);
}

}  // namespace score_internal

namespace {

using namespace score_internal;

// Passes a missing widget on as a null object instead of failing.
GameObject* go(const UIRecordPtr& w) { return w ? w->gameObject() : nullptr; }

ExecutionPtr call(std::function<void()> f) {
  return std::make_unique<CallbackExecution>(nullptr, std::move(f));
}
// Fills the place of a step that does not apply, so the tally has its thirty steps with or without
// the card and a new high score.
ExecutionPtr nothing() {
  return call([] {});
}
ExecutionPtr wait(double seconds) { return std::make_unique<WaitExecution>(nullptr, seconds); }
ExecutionPtr sound(const char* tag) { return std::make_unique<PlaySoundExecution>(tag); }

// The bonus row's text and icon fading in or out together.
ExecutionPtr fadeRow(ScoreUI& s, bool in) {
  ExecutionPtr text, icon;
  if (in) {
    // The text is faded by the font version of the fade and the icon by the plain one. Both take
    // 0.5 s, so the row appears and vanishes as one.
    text = std::make_unique<FadeInFontExecution>(go(s.scoreBonusText), 0.5);
    icon = std::make_unique<FadeInExecution>(go(s.scoreStarIcon), 0.5);
  } else {
    text = std::make_unique<FadeOutFontExecution>(go(s.scoreBonusText), 0.5);
    icon = std::make_unique<FadeOutExecution>(go(s.scoreStarIcon), 0.5);
  }
  return std::make_unique<ConcurrentExecution>(nullptr,
                                               executionList(std::move(text), std::move(icon)));
}

std::string number(int64_t n) { return std::to_string(n); }
std::string plus(int64_t n) { return "+" + std::to_string(n); }

// --- The tally's steps that count.

bool starCountdown(ScoreUI& s) {
  ScoreState& m = state();
  // The figures move on every fourth update only; the three updates between just count.
  if (++m.starStepCounter > 3) {
    m.starStepCounter = 0;
    // A tenth of the bonus per step; at least 1, so that any bonus comes down to 0.
    m.scoreStar = std::max<int64_t>(0, m.scoreStar - std::max<int64_t>(1, 3 * m.S / 30));
    // The bonus flows into the result, so the two always add up to S. With S = 3000 a step moves
    // 300 and ten steps finish; with S = 5 the tenth rounds to 0, so it moves 1 at a time.
    m.scoreResult = m.S - m.scoreStar;
    showText(*s.scoreBonusText, number(m.scoreStar), TEXT_ALIGN_RIGHT, true);
    showText(*s.scoreResultText, number(m.scoreResult), TEXT_ALIGN_CENTRE, true);
  }
  // With no bonus this is true on the first update, before anything is redrawn.
  return m.scoreStar <= 0;
}

// Writes the exact end figures from real_coin, whatever the countdown showed last. coinCountdown
// calls it when it finishes, and step 15 calls it again on its own.
void showFinalCoins(ScoreUI& s) {
  ScoreState& m = state();
  showText(*s.coinText, number(m.real_coin), TEXT_ALIGN_RIGHT, true);
  showText(*s.coinAddText, "+0", TEXT_ALIGN_RIGHT, true);
}

bool coinCountdown(ScoreUI& s) {
  ScoreState& m = state();
  ++m.coinSteps;  // whole steps, so that 0.8 s falls on the same update always
  if (++m.coinStepCounter > 3) {
    m.coinStepCounter = 0;
    // The share of the 0.8 s that has passed, held at 1 so that the figures cannot run past their
    // ends.
    const double p = std::min(m.coinSteps * FIXED_UPDATE_INTERVAL / 0.8, 1.0);
    // The 1e-9 keeps a product that rounding left just under a whole number from losing a coin.
    // With C = 10, p = 0.5 shows 5.
    m.scoreCoin = static_cast<int64_t>(std::floor(m.C * (1 - p) + 1e-9));
    showText(*s.scoreBonusText, number(m.scoreCoin), TEXT_ALIGN_RIGHT, true);
    // The balance rises while the added coins fall: from 100 with add_coin 20, p = 0.25 shows 105
    // and +15.
    showText(*s.coinText,
             number(GameArbiter::getCoinCount() + static_cast<int64_t>(std::floor(m.add_coin * p))),
             TEXT_ALIGN_RIGHT, true);
    showText(*s.coinAddText, plus(static_cast<int64_t>(std::floor(m.add_coin * (1 - p) + 1e-9))),
             TEXT_ALIGN_RIGHT, true);
  }
  // The floor can reach 0 a little before p reaches 1: C = 10 at p = 0.95 already gives 0. The
  // balance on show may then be short of its end, which is why the final figures are written here.
  // A level without coins ends on the first update.
  if (m.scoreCoin > 0) return false;
  showFinalCoins(s);
  return true;
}

bool timeCountdown(ScoreUI& s) {
  ScoreState& m = state();
  // A clear time of 0 leaves nothing to count, and the division of work below is never entered.
  if (m.score_time <= 0) return true;
  // Updates are gathered until more than 0.07 s has built up, and the whole amount is then applied
  // in one go, so the text is not redrawn on every update.
  m.score_timeHelper += FIXED_UPDATE_INTERVAL;
  if (m.score_timeHelper > 0.07) {
    // Each batch takes off a share of the whole clear time, so the countdown lasts about a second
    // however long the level took. With the multiplier at 1, a clear time of 60 and 0.08 s
    // gathered, 4.8 s go.
    m.score_time =
        std::max(0.0, m.score_time - m.score_timeMultiplier * m.clearTime * m.score_timeHelper);
    showText(*s.scoreBonusText, scoreTimeText(m.score_time), TEXT_ALIGN_LEFT, true);
    // The points grow by the same share of B: 1000 over 0.08 s adds 80. Each batch is rounded
    // down, so the sum can miss the true total; step 22 writes that over it.
    m.score_score +=
        static_cast<int64_t>(std::floor(m.score_timeHelper * m.score_timeMultiplier * m.B));
    showText(*s.scoreResultText, number(m.score_score), TEXT_ALIGN_CENTRE, true);
    m.score_timeHelper = 0;
  }
  return m.score_time <= 0;
}

// --- The tally's steps that set things up.

void starBonus(ScoreUI& s) {
  ScoreState& m = state();
  m.S = GameArbiter::getStarBonusScore();
  m.scoreStar = m.S;
  // Text and icon are both prepared unseen, the icon visible but with alpha 0, because the next
  // step fades them in. buildCounters had hidden the icon altogether.
  showText(*s.scoreBonusText, number(m.S), TEXT_ALIGN_RIGHT, false);
  s.scoreStarIcon->setVisible(true);
  s.scoreStarIcon->setAlpha(0);
}

void coinBonus(ScoreUI& s) {
  ScoreState& m = state();
  // One icon and one label serve the star, coin and time rows in turn. The change of picture
  // happens between a fade-out and a fade-in, so it is not seen.
  s.scoreStarIcon->changeAnimation(SCORE_COIN_ICON_PICTURE);
  s.scoreStarIcon->setAlpha(0);
  m.C = GameArbiter::getCurrentLevelCoinCount();
  m.scoreCoin = m.C;
  showText(*s.scoreBonusText, number(m.C), TEXT_ALIGN_RIGHT, false);
  // coinCountdown measures its progress from this count, so it has to start at 0 here.
  m.coinSteps = 0;
}

// The card gives the level's coins once more. The balance is saved at once: the arbiter's
// save of the clear came before, and a game closed on this screen must keep the bonus.
void cardAward(ScoreUI& s) {
  ScoreState& m = state();
  // The order below matters, as add_coin is doubled last. With a balance of 100 and add_coin 20
  // the label shows +40, the economy gains 20, real_coin goes from 120 to 140, and add_coin
  // becomes 40 for the countdown. Doubled earlier, it would pay the bonus twice.
  if (!m.cardApplies) return;
  showText(*s.coinAddText, plus(2 * m.add_coin), TEXT_ALIGN_RIGHT, true);
  updateCoinCount(m.add_coin);
  m.real_coin += m.add_coin;
  m.add_coin *= 2;
  persistSaveData();
}

void timeRow(ScoreUI& s) {
  ScoreState& m = state();
  m.B = GameArbiter::getTimeBonusScore();
  s.scoreStarIcon->changeAnimation(SCORE_CLOCK_ICON_PICTURE);
  s.scoreStarIcon->setAlpha(0);
  m.clearTime = GameArbiter::getLevelClearTime();
  showText(*s.scoreBonusText, scoreTimeText(m.clearTime), TEXT_ALIGN_LEFT, false);
  m.score_time = m.clearTime;
  // The time points are added on top of the star result, so the figure in the middle carries on
  // from where starCountdown left it.
  m.score_score = m.scoreResult;
  // The icon and the time as one row about the middle of the view.
  const double wt = s.scoreBonusText->getRect().x, wi = s.scoreStarIcon->getRect().x;
  const double middle = displayConstants().FAKE_SCREEN_WIDTH / 2.0;
  const double left = middle - wt / 2 + wi / 2 + 10;
  const double scaleY = UDIM(0, 1.0 / 768).y;
  s.scoreBonusText->setPos(left, 230 * scaleY);
  s.scoreStarIcon->setPos(left - wi - 10, 220 * scaleY);
}

void showHighScoreBanner(ScoreUI& s) { s.scoreNewHighScore->setVisible(true); }

void completeTally(ScoreUI& s) {
  // Runs as the tally's last step, on its own or through a skip. The flag it sets is what lets a
  // press of NEXT leave the screen.
  score_enableUIButton(s, true);
  state().scoreAnimationCompleted = true;
}

// The whole list is built before the first step runs. What is read here directly, such as
// cardApplies and the high score, is fixed from then on; figures that earlier steps produce must
// be read inside a step's callback.
std::vector<ExecutionPtr> tallySteps(ScoreUI& s) {
  ScoreState& m = state();
  ScoreUI* p = &s;
  auto step = [p](void (*f)(ScoreUI&)) { return call(p->guarded([p, f] { f(*p); })); };
  auto poll = [p](bool (*f)(ScoreUI&)) {
    // Called again until it returns true. If the screen has gone in the meantime, the alive cell
    // is missing or false and the poll reports that it is done, without touching p.
    return std::make_unique<FuncExecution>(nullptr, 0.0,
                                           [p, f, alive = std::weak_ptr<bool>(p->aliveCell())] {
                                             auto cell = alive.lock();
                                             return !cell || !*cell || f(*p);
                                           });
  };
  const bool high = GameArbiter::isNewHighScore();
  std::vector<ExecutionPtr> v;
  v.push_back(wait(0.5));                                     // 1
  v.push_back(step(starBonus));                               // 2
  v.push_back(fadeRow(s, true));                              // 3
  v.push_back(sound("UI_count"));                             // 4
  v.push_back(poll(starCountdown));                           // 5
  v.push_back(fadeRow(s, false));                             // 6
  v.push_back(step(coinBonus));                               // 7
  v.push_back(fadeRow(s, true));                              // 8
  v.push_back(m.cardApplies ? cardAnimation(s) : nothing());  // 9
  v.push_back(step(cardAward));                               // 10
  // Doubled only after the award and only on the label's side, so the countdown starts from the
  // doubled figure: 20 coins become 40.
  v.push_back(step([](ScoreUI& x) {                           // 11
    ScoreState& st = state();
    if (st.cardApplies) st.C *= 2;
    showText(*x.scoreBonusText, number(st.C), TEXT_ALIGN_RIGHT, true);
  }));
  v.push_back(wait(0.3));                                                   // 12
  v.push_back(sound("UI_count"));                                           // 13
  v.push_back(poll(coinCountdown));                                         // 14
  v.push_back(step(showFinalCoins));                                        // 15
  v.push_back(fadeRow(s, false));                                           // 16
  v.push_back(step(timeRow));                                               // 17
  v.push_back(fadeRow(s, true));                                            // 18
  // Step 15 left this label at +0, which has no meaning beside the time row.
  v.push_back(step([](ScoreUI& x) { x.coinAddText->setVisible(false); }));  // 19
  v.push_back(sound("UI_count"));                                           // 20
  v.push_back(poll(timeCountdown));                                         // 21
  // Replaces the sum of rounded batches with the arbiter's own total.
  v.push_back(step([](ScoreUI& x) {                                         // 22
    showText(*x.scoreResultText, number(GameArbiter::getTotalScore()), TEXT_ALIGN_CENTRE, true);
  }));
  v.push_back(fadeRow(s, false));                                                 // 23
  v.push_back(step([](ScoreUI& x) { x.yourFinalScore->setVisible(true); }));      // 24
  v.push_back(std::make_unique<FadeInFontExecution>(go(s.yourFinalScore), 0.5));  // 25
  GameObject* banner = go(s.scoreNewHighScore);
  v.push_back(high ? sound("UI_new_high_score") : nothing());  // 26
  v.push_back(high ? step(showHighScoreBanner) : nothing());   // 27
  // The banner swells to 1.3 and settles back to 1 in a quarter of a second. Without a new high
  // score, all four banner steps are empty.
  v.push_back(high ? ExecutionPtr(std::make_unique<ScaleToExecution>(banner, 0.1, 1, 1.3))
                   : nothing());  // 28
  v.push_back(high ? ExecutionPtr(std::make_unique<ScaleToExecution>(banner, 0.15, 1.3, 1))
                   : nothing());     // 29
  v.push_back(step(completeTally));  // 30
  return v;
}

void showCoinsAtStart(ScoreUI& s) {
  ScoreState& m = state();
  m.score_coin = GameArbiter::getCoinCount();
  m.add_coin = GameArbiter::getCurrentLevelCoinCount();
  // The balance to end on, for example 100 + 20 = 120. cardAward raises it if the card applies.
  m.real_coin = m.score_coin + m.add_coin;
  showText(*s.coinText, number(m.score_coin), TEXT_ALIGN_RIGHT, true);
  showText(*s.coinAddText, plus(m.add_coin), TEXT_ALIGN_RIGHT, true);
}

void startReveal(ScoreUI& s) {
  startedPart();
  // Clamped because the screen has exactly three star widgets to index.
  const int n = std::clamp(GameArbiter::getStarCount(), 0, 3);
  ScoreUI* p = &s;
  std::vector<ExecutionPtr> v;
  v.push_back(call(s.guarded([p] {
    p->scoreLevelInfoBar->setVisible(true);
    p->scoreLevelInfoBar->moveTo(UDIM(0, 27.0 / 768).y);
  })));
  v.push_back(call(s.guarded([p] { showCoinsAtStart(*p); })));
  v.push_back(wait(0.5));
  static constexpr const char* kStarSounds[] = {"UI_score_stars_1", "UI_score_stars_2",
                                                "UI_score_stars_3"};
  // The first star comes right after the wait above and the others 0.5 s apart, so three stars
  // appear at 0.5, 1.0 and 1.5 s. With no star the loop is empty and the tally starts after 0.5 s.
  for (int i = 0; i < n; ++i) {
    if (i > 0) v.push_back(wait(0.5));
    // The star's own step plays its sound, so a skipped reveal still rings each star.
    v.push_back(call(s.guarded([p, i] {
      p->scoreCollectable[i]->setVisible(true);
      AudioManager::play(kStarSounds[i]);
    })));
  }
  // Comes last, so the tally begins once all earned stars are up.
  v.push_back(call(s.guarded([] { countScore(); })));
  director().actions().push(std::make_unique<SequenceExecution>(s.gameObject(), std::move(v)));
}

void spinnerStep() {
  ScoreState& m = state();
  ScoreUI* s = m.scoreUI.get();
  // The ticker stays on the widget after an unlock, so the time and the angle advance only while
  // the spinner is enabled.
  if (!s || !s->backgroundWaiting || !s->backgroundWaiting->isEnabled()) return;
  m.lockSeconds += FIXED_UPDATE_INTERVAL;
  // The angle follows from the total time and is not added up: after 0.5 s it is 2, and a lock
  // starts again from 0.
  if (Transform* t = s->backgroundWaiting->transform()) t->setRotation(4 * m.lockSeconds);
}

}  // namespace

// Expects the screen parked below the view, as resetScoreUIWidgetsIn leaves it. The steps run in
// order: slide, mask, controls, reveal.
void animateScoreUIWidgetsIn(ScoreUI& screen, bool duckMusic) {
  ScoreState& m = state();
  m.scoreAnimationCompleted = false;
  m.scoreUIControlLock = true;
  if (duckMusic) MusicManager::duck();
  ScoreUI* p = &screen;
  director().actions().push(std::make_unique<SequenceExecution>(
      screen.gameObject(),
      executionList(std::make_unique<MoveToExecution>(screen.gameObject(), 0.25, 0, 0),
                    call(screen.guarded([p] {
                      // The mask is made in buildBoard but attached only here, once the slide has
                      // ended. A screen closed before this point still owns a loose mask, which
                      // destroyScoreUI allows for.
                      attachUIBackground({p, p->bgMask.get()});
                      p->bgMask->setZ(0);
                    })),
                    call(screen.guarded([p] {
                      // Buttons and keys work from here on, while the show is still to come, so
                      // that a press can skip it.
                      score_enableUIButton(*p, true);
                      state().scoreUIControlLock = false;
                    })),
                    call(screen.guarded([p] { startReveal(*p); })))));
}

void countScore() {
  ScoreState& m = state();
  ScoreUI* s = m.scoreUI.get();
  // Fetches the screen from the state, so a call with no screen, or with one already torn down,
  // does nothing.
  if (!s || !s->node()) return;
  startedPart();
  // Must be set before tallySteps is called, which chooses its card step by it.
  m.cardApplies = s->doubleCoinCard && isDoubleCoinAvailable();
  s->scoreSeparation->setVisible(true);
  director().actions().push(std::make_unique<SequenceExecution>(s->gameObject(), tallySteps(*s)));
  startReaction(*s, std::clamp(GameArbiter::getStarCount(), 0, 3));
}

void skipScoreUI() {
  ScoreState& m = state();
  // A part of the show started by a step of another during the skip (the reveal by the
  // slide-in, the tally by the reveal) is skipped as well, so that the screen always ends
  // complete.
  do {
    // Cleared before each pass. A skip during the reveal takes two: the first runs countScore,
    // which queues the tally and raises the flag, and the second finishes the tally and raises
    // nothing. skipping is on only around suppressAll, so a part started in the normal way does
    // not count.
    m.startedDuringSkip = false;
    m.skipping = true;
    director().actions().suppressAll();
    m.skipping = false;
  } while (m.startedDuringSkip);
}

void lockScoreUI(bool lock) {
  ScoreState& m = state();
  ScoreUI* s = m.scoreUI.get();
  if (!s || !s->node()) return;
  // NEXT, RESTART and QUIT are switched here and SHOP on the next line, because
  // score_enableUIButton leaves it out.
  score_enableUIButton(*s, !lock);
  if (s->shopButton) s->shopButton->enable(!lock);
  // While locked, the mask rises to 10000, above the buttons and sparkles but under the spinner,
  // which kSpinnerZ puts at 15000. Unlocking sends it back to 0, behind the board.
  changeUIBackgroundZ({s, s->bgMask.get()}, lock ? 10000 : 0);
  s->backgroundWaiting->setVisible(lock);
  if (!lock) return;
  m.lockSeconds = 0;
  if (Transform* t = s->backgroundWaiting->transform()) t->setRotation(0);
  // Added once for each screen. A second ticker would add to lockSeconds as well and turn the
  // spinner at twice the speed. createScoreUI clears the flag for the next screen and its new
  // spinner.
  if (!m.spinnerTicking) {
    addTicker(*s->backgroundWaiting->gameObject(), GENERIC_USERSCRIPT_TYPE,
              [](UserComponent&) { spinnerStep(); });
    m.spinnerTicking = true;
  }
}

}  // namespace quop
