// What the results screen's files share: the module state of the screen and its tally.
#pragma once

#include <cstdint>

#include "core/execution.h"
#include "hud/score_ui.h"

namespace quop::score_internal {

struct ScoreState {
  ScoreUIPtr scoreUI;
  bool scoreAnimationCompleted = false;
  bool scoreUIControlLock = false;
  // The figures of the tally.
  int64_t score_coin = 0, add_coin = 0, real_coin = 0;
  int64_t S = 0, C = 0, B = 0;
  int64_t scoreStar = 0, scoreCoin = 0, scoreResult = 0, score_score = 0;
  double score_time = 0, score_timeHelper = 0, score_timeMultiplier = 1;
  double clearTime = 0;
  int starStepCounter = 0, coinStepCounter = 0, coinSteps = 0;
  double splashTimer = 0;
  bool cardApplies = false;
  // A skip in progress, and whether a part of the show started during it.
  bool skipping = false, startedDuringSkip = false;
  // Seconds since the waiting lock was set.
  double lockSeconds = 0;
  bool spinnerTicking = false;
};
ScoreState& state();

// The show's parts started by a step of another part: during a skip they are skipped too.
void startedPart();
// Shows a number or text on a label (right-aligned, centred or left-aligned) in a colour.
void showText(CustomFontLabel& label, const std::string& text, int align, bool opaque);
// The reaction by star count, beside the tally.
void startReaction(ScoreUI& screen, int stars);
// The four buttons' click handlers.
void wireScoreButtons(ScoreUI& screen);
// The card's sparkles and splash (the tally's ninth step).
ExecutionPtr cardAnimation(ScoreUI& screen);

}  // namespace quop::score_internal
