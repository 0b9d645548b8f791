// The bomb's sequence: the click, the explosions over the fade to white, the skip level in
// place of the level and the white fading away over it. The use is booked once the skip
// level's HUD exists; a skip level that is not there gives the level back as it was.
#include <memory>
#include <string>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/transform.h"
#include "engine/services/analytics.h"
#include "hud/bomb_button.h"
#include "hud/hud.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr const char* kClick = "UI_click";

// What the actions of one sequence share.
struct BombRun {
  double total = 0;        // T: the waits between the explosions added up
  bool cancelled = false;  // no skip level: the level went on, the fades have nothing to do
};

// The HUD's sprite shows the white at `alpha` (loading the picture when the HUD lacks it).
void showWhite(double alpha) {
  HudUI* hud = hudUI().get();
  if (!hud || !hud->sprite) return;
  createHUDWhiteFadeMask();
  Sprite* s = hud->sprite.get();
  if (hud->screenMaskBitmapEx && s->region().bitmap != hud->screenMaskBitmapEx)
    s->setRegion(BitmapRegion::whole(hud->screenMaskBitmapEx), HUD_WHITE_FADE_PICTURE);
  s->setAlpha(alpha);
}

void dropWhite() {
  if (HudUI* hud = hudUI().get(); hud && hud->sprite) {
    hud->sprite->clearPicture();
    hud->sprite->setAlpha(0);
  }
  destroyHUDWhiteFadeMask();
}

// The white rises over T, while a HUD with its sprite exists.
class FadeToWhite : public Execution {
 public:
  explicit FadeToWhite(std::shared_ptr<BombRun> run) : run_(std::move(run)) {}
  void onUpdate() override {
    if (run_->cancelled) return setDone(true);
    counter_ += FIXED_UPDATE_INTERVAL;
    const double t = run_->total > 0 ? run_->total : FIXED_UPDATE_INTERVAL;
    if (HudUI* hud = hudUI().get(); hud && hud->sprite)
      hud->sprite->setAlpha(std::min(1.0, counter_ / t));
    if (counter_ >= t - 1e-9) setDone(true);
  }

 private:
  std::shared_ptr<BombRun> run_;
  double counter_ = 0;
};

// The white fades away over the skip level's HUD; the scene is drawn again once that HUD
// exists, and at the latest when the second is up.
class FadeBack : public Execution {
 public:
  explicit FadeBack(std::shared_ptr<BombRun> run) : run_(std::move(run)) {}
  void onUpdate() override {
    if (run_->cancelled) return setDone(true);
    if (counter_ < BOMB_FADE_BACK_TIME - 1e-9) {
      counter_ += FIXED_UPDATE_INTERVAL;
      if (HudUI* hud = hudUI().get(); hud && hud->sprite) {
        showWhite(std::max(0.0, 1 - counter_ / BOMB_FADE_BACK_TIME));
        director().drawScene = true;
      }
      return;
    }
    finish();
  }
  // A death in the skip level suppresses every action: the white goes at once.
  void onSuppress() override {
    if (!run_->cancelled) finish();
  }

 private:
  void finish() {
    dropWhite();
    director().drawScene = true;
    setDone(true);
  }
  std::shared_ptr<BombRun> run_;
  double counter_ = 0;
};

// Polled every update from the skip level's load until its HUD exists: that HUD hides its
// controls, and only then is the use booked and saved.
bool skipLevelReady() {
  if (!doBeforeCheatLevel()) return false;
  updateBombUsage();
  persistSaveData();
  logInfo("Bomb: the skip level is in play; the bomb cools down from now");
  return true;
}

// No skip level to load: the level goes on under a HUD that works again, the bomb unspent.
void skipLevelMissing(BombRun& run) {
  logError("Bomb: the skip level cannot be loaded; the level goes on and the bomb is not used");
  run.cancelled = true;
  director().drawScene = true;
  dropWhite();
  HudUI* hud = hudUI().get();
  if (!hud) return;
  for (const auto& w : hud->bombList) UIManager::removeWidgetPurge(*w, hud->node());
  hud->bombList.clear();
  enableHud();
  if (!hud->keys) hud->keys = SetEventCallback(onControllerHud);
}

void changeLevel(const std::shared_ptr<BombRun>& run) {
  GameArbiter::pause(false);
  if (!GameArbiter::loadCheatLevel(skipLevelReady)) return skipLevelMissing(*run);
  director().drawScene = false;
}

// One explosion, hidden and still, placed at random over the middle of the screen.
std::shared_ptr<AnimationWidget> explosion(HudUI& hud) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, BOMB_EXPLOSION_PICTURE);
  w->setVisible(false);
  w->pauseAnimation(true);
  const double fx = randomFloat(0.1, 0.9);
  const double fy = randomFloat(0.2, 0.8);
  w->setPos(UDIM(fx, fy));
  const double scale = randomFloat(1.0, 2.0);
  const double tilt = randomFloat(-0.65, 0.65);
  if (Transform* t = w->transform()) {
    t->setScale(scale);
    t->setRotation(tilt);
  }
  UIManager::addWidget(w, hud.node());
  hud.bombList.push_back(w);
  return w;
}

}  // namespace

bool bombButtonClicked() {
  HudUI* hud = hudUI().get();
  if (!hud || !hud->bombButton) return true;
  AudioManager::play(BOMB_ITEM_SOUND);
  GameArbiter::clearRetryTimes();
  analytics().logEvent(BOMB_USED_EVENT, {std::to_string(GameArbiter::getGameEpisodeIndex()),
                                         std::to_string(GameArbiter::getGameLevelIndex())});
  hud->bombButton->enable(false);
  hud->bombButton->stopUpdate();
  hud->pauseButton->enable(false);
  AudioManager::play(kClick);
  GameArbiter::pause(true);
  // The HUD's own handler: no HUD key acts during the sequence.
  RemoveEventCallback(hud->keys);
  hud->keys = {};
  startCheatLevelProcess();
  return true;
}

void startCheatLevelProcess() {
  GameArbiter::pause(true);
  HudUI* hud = hudUI().get();
  if (!hud) return;
  logInfo("Bomb: the level is skipped");
  showWhite(0);
  auto run = std::make_shared<BombRun>();
  std::vector<ExecutionPtr> steps;
  for (int i = 0; i < BOMB_EXPLOSION_COUNT; ++i) {
    std::weak_ptr<AnimationWidget> w = explosion(*hud);
    steps.push_back(std::make_unique<CallbackExecution>(nullptr, [w] {
      if (auto boom = w.lock()) {
        boom->setVisible(true);
        boom->pauseAnimation(false);
      }
    }));
    const double wait = randomFloat(0.05, 0.2);
    run->total += wait;
    steps.push_back(std::make_unique<WaitExecution>(nullptr, wait));
  }
  steps.push_back(std::make_unique<CallbackExecution>(nullptr, [run] { changeLevel(run); }));
  steps.push_back(std::make_unique<FadeBack>(run));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(steps)));
  director().actions().push(std::make_unique<FadeToWhite>(run));
}

}  // namespace quop
