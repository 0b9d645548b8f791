// The results screen's reaction to the star count (the girl after the blast) and the
// double-coin card's sparkles and splash.
#include <string>
#include <vector>

#include "core/display.h"
#include "core/visual_actions.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "hud/score_internal.h"
#include "ui/animation_widget.h"
#include "ui/ui_manager.h"

namespace quop::score_internal {
namespace {

// Above every other widget of the screen, below the waiting lock's mask and spinner.
constexpr int kSparkleZ = 100;

// Turns a point of the 1024 x 768 design into fractions of the view: (512, 384) becomes UDIM(0.5,
// 0.5).
Vec2 design(double x, double y) { return UDIM(x / 1024, y / 768); }

ExecutionPtr wait(double seconds) { return std::make_unique<WaitExecution>(nullptr, seconds); }
ExecutionPtr sound(const std::string& tag) { return std::make_unique<PlaySoundExecution>(tag); }
// Gives one part of a concurrent group its own start time, since the wait and the action form a
// sequence of their own inside the group.
ExecutionPtr after(double seconds, ExecutionPtr action) {
  return std::make_unique<SequenceExecution>(nullptr,
                                             executionList(wait(seconds), std::move(action)));
}

// Shows a held animation and plays it from its start.
void startAnimation(AnimationWidget& w) {
  w.setVisible(true);
  // Rewound before it is released, so that it plays whole even if it had already advanced.
  w.setAnimationPercent(0);
  w.pauseAnimation(false);
}

// A sparkle waiting hidden and held at `at`, drawn above the screen.
std::shared_ptr<AnimationWidget> sparkle(ScoreUI& s, Vec2 at) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, GIRL_SPARKLE);
  w->setPos(at);
  w->setVisible(false);
  w->pauseAnimation(true);
  UIManager::addWidget(w, s.node());
  w->setZ(kSparkleZ);
  return w;
}

// After `delay` it shows, starts and drifts 10 left and 60 up over a second.
ExecutionPtr sparkleFlight(ScoreUI& s, const std::shared_ptr<AnimationWidget>& w, double delay) {
  AnimationWidget* p = w.get();
  // The end point is fixed now, from the place sparkle() gave the widget. The drift is in view
  // units, not design units: a sparkle at (440, 380) ends at (430, 320).
  const Vec2 at = w->getPos();
  return std::make_unique<SequenceExecution>(
      nullptr,
      executionList(wait(delay), std::make_unique<CallbackExecution>(nullptr, s.guarded([p] {
                      startAnimation(*p);
                    })),
                    std::make_unique<MoveToExecution>(w->gameObject(), 1.0, at.x - 10, at.y - 60)));
}

// The card's colour from white to black and back over 0.4 s; a skip leaves it white.
class SplashExecution : public Execution {
 public:
  explicit SplashExecution(AnimationWidget* card) : Execution(card->gameObject()), card_(card) {}
  void onUpdate() override {
    ScoreState& m = state();
    // The time lives in ScoreState and not in this object. Both finish() and the reset in
    // createScoreUI bring it back to 0, so the next splash starts from white.
    m.splashTimer += FIXED_UPDATE_INTERVAL;
    // The small tolerance absorbs rounding in the summed intervals, which could otherwise stop
    // just short of 0.4 and cost one more update.
    if (m.splashTimer >= 0.4 - 1e-9) {
      finish();
      return;
    }
    const double t = m.splashTimer;
    // Down to black in the first half and up again in the second: t = 0.1 gives 0.5, t = 0.2 gives
    // 0 and t = 0.3 gives 0.5.
    const double level = t < 0.2 ? 1 - t / 0.2 : (t - 0.2) / 0.2;
    card_->setColor(level, level, level, 1);
  }
  void onSuppress() override { finish(); }

 private:
  // Both ways out end here, by time or by a skip, so the card is never left dark and the timer
  // never keeps a remainder.
  void finish() {
    card_->setColor(1, 1, 1, 1);
    state().splashTimer = 0;
    setDone(true);
  }
  AnimationWidget* card_;
};

void reactionSparkles(ScoreUI& s, std::vector<ExecutionPtr>& parts) {
  // Four points about the girl, two sparkles each.
  static constexpr double kPoints[4][2] = {{430, 380}, {640, 370}, {420, 520}, {650, 530}};
  // k % 4 goes round the points twice, so sparkles 0 and 4 share a point and start at 0.8 s and
  // 1.6 s. The last one, k = 7, starts at 2.2 s.
  for (int k = 0; k < 8; ++k) {
    const auto& p = kPoints[k % 4];
    auto w = sparkle(s, design(p[0], p[1]));
    // Kept in the list so that destroyScoreUI can purge them; it finds these widgets nowhere else.
    s.shinings.push_back(w);
    parts.push_back(sparkleFlight(s, w, 0.8 + 0.2 * k));
  }
}

void bubble(ScoreUI& s, std::vector<ExecutionPtr>& parts) {
  s.bubbleAnimation = std::make_shared<AnimationWidget>(std::nullopt, GIRL_BUBBLE);
  s.bubbleAnimation->setPos(design(490, 434));
  s.bubbleAnimation->setVisible(false);
  UIManager::addWidget(s.bubbleAnimation, s.node());
  s.bubbleAnimation->setZ(kSparkleZ);
  AnimationWidget* b = s.bubbleAnimation.get();
  GameObject* g = b->gameObject();
  const Vec2 to = design(480, 400);
  // Hidden for 1.8 s, then it rises and fades at the same time for one second, so it is gone after
  // 2.8 s. The widget itself stays until destroyScoreUI purges it.
  parts.push_back(after(
      1.8,
      std::make_unique<SequenceExecution>(
          nullptr,
          executionList(
              std::make_unique<CallbackExecution>(nullptr, s.guarded([b] { b->setVisible(true); })),
              std::make_unique<ConcurrentExecution>(
                  nullptr, executionList(std::make_unique<MoveToExecution>(g, 1.0, to.x, to.y),
                                         std::make_unique<FadeOutExecution>(g, 1.0)))))));
}

}  // namespace

// Needs doubleCoinCard to exist. tallySteps calls this only when cardApplies is set, and
// countScore sets that only for a screen with a card. The sparkles are created when the tally is
// built, and wait hidden until step 9 starts their delays.
ExecutionPtr cardAnimation(ScoreUI& s) {
  // Eight points about the card.
  static constexpr double kOffsets[8][2] = {{-60, -50}, {0, -72}, {60, -50}, {72, 8},
                                            {50, 60},   {-8, 72}, {-60, 50}, {-72, 0}};
  static constexpr double kDelays[8] = {0.1, 0.2, 0.4, 0.1, 0.6, 0.8, 0.4, 0.2};
  std::vector<ExecutionPtr> parts;
  const Vec2 card = s.doubleCoinCard->getPos();
  for (int k = 0; k < 8; ++k) {
    auto w = sparkle(s, {card.x + kOffsets[k][0], card.y + kOffsets[k][1]});
    if (Transform* t = w->transform()) t->setScale(0.4);
    s.doublCoinShinings.push_back(w);
    parts.push_back(sparkleFlight(s, w, kDelays[k]));
  }
  // The splash takes 0.4 s, while the slowest sparkle needs 0.8 s of delay and 1 s of flight, so
  // the parts together last 1.8 s.
  parts.push_back(std::make_unique<SplashExecution>(s.doubleCoinCard.get()));
  return std::make_unique<ConcurrentExecution>(nullptr, std::move(parts));
}

// stars indexes GIRL_REACTIONS unchecked, so the caller must keep it within 0 to 3, as countScore
// does with its clamp.
void startReaction(ScoreUI& s, int stars) {
  std::vector<ExecutionPtr> parts;
  startAnimation(*s.scoreBomb);
  AnimationWidget* girl = s.scoreAnimation.get();
  girl->changeAnimation(GIRL_REACTIONS[stars]);
  // Capturing s by reference is fine because startGirl is called only inside this function. The
  // queued callback itself holds just the girl's pointer and goes through guarded.
  auto startGirl = [&s, girl] {
    return std::make_unique<CallbackExecution>(nullptr,
                                               s.guarded([girl] { startAnimation(*girl); }));
  };
  parts.push_back(sound("UI_score_explosion"));
  switch (stars) {
    case 0:
      // With no star or one star the girl is held still through the blast and starts from her
      // first frame at 0.8 s. The other cases do not hold her.
      girl->pauseAnimation(true);
      parts.push_back(after(0.8, startGirl()));
      parts.push_back(after(1.17, sound("UI_score_0star_falldown")));
      bubble(s, parts);
      break;
    case 1:
      girl->pauseAnimation(true);
      parts.push_back(sound("UI_score_1star_burned"));
      parts.push_back(after(0.8, startGirl()));
      parts.push_back(after(1.4, sound("UI_score_1star_annoyed")));
      break;
    case 2:
      parts.push_back(after(0.85, sound("UI_score_2stars_annoyed")));
      break;
    default: {
      parts.push_back(after(0.5, sound("UI_score_blinblin")));
      // Drawn now and not when the sound is due, so the tag is already fixed while the part waits.
      const auto smile = rng().range(1, 3);
      parts.push_back(after(1.0, sound("UI_score_3stars_smile_" + std::to_string(smile))));
      reactionSparkles(s, parts);
      break;
    }
  }
  // Queued as an action of its own beside the tally, so neither waits for the other. skipScoreUI
  // ends both, since it suppresses all of the director's actions.
  director().actions().push(
      std::make_unique<ConcurrentExecution>(s.gameObject(), std::move(parts)));
}

}  // namespace quop::score_internal
