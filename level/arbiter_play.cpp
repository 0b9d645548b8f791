// GameArbiter during play: the taps, the pause, the clear with its booking into the save
// record, and the thrown-star celebration at the goal.
#include <cmath>

#include "actor/actor_interface.h"
#include "actor/level_services.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/game_arbiter.h"
#include "persist/achievements.h"

namespace quop {
using arbiter::State;
using arbiter::state;

namespace GameArbiter {
namespace {

// Two hours of running time, and 48 turns of 18 s of level 1-25's rotating frame.
constexpr double kLongSessionSeconds = 7200;
constexpr double kDizzyClearSeconds = 864;

// Android touch devices post nothing, nor do desktops without a game service. Elsewhere a
// signed-in player's score goes out at once, and otherwise it is retained for later.
void postEpisodeScore(int episode) {
  std::optional<std::string> id = arbiter_records::scoreLeaderboardId(episode);
  if (!id) return;  // the Christmas episode has no leaderboard
  int score = arbiter_records::getEpisodeTotalScore(episode);
  bool touch = device().isTouchDevice();
  if (touch && device().isAndroid()) return;
  if (!touch && !gameService().available()) return;
  if (gameService().signedIn())
    gameService().postScore(*id, score, RETAIN_LEADERBOARD_SCORE);
  else
    arbiter_records::retainLeaderboardScore(*id, score);
}

void updateLevelData() {
  int e = state().gameEpisodeIndex, l = state().gameLevelIndex;
  int total = getTotalScore();
  // Compared before the record is updated below, or the new score would be measured against
  // itself. An equal score is not a new high score.
  state().isNewHighScore = total > arbiter_records::getHighScore(e, l);
  for (const SpecialItem& item : state().ingameItemList)
    arbiter_records::updateSpecialItemIngame(e, l, item);
  arbiter_records::updateCoinCount(getCurrentLevelCoinCount());
  arbiter_records::updateHighScoreAndStarCountAndTime(e, l, getStarCount(), total,
                                                      getLevelClearTime());
  // Posted after the update, so the episode's total includes this clear.
  postEpisodeScore(e);
  arbiter_records::checkForEpisodeAchievements(e);
}

}  // namespace

void quop() {
  logInfo("GameArbiter.quop");
  // The hero gets the tap before the listeners do, and also during a tour.
  if (GameObject* hero = arbiter::heroObject()) playerControllerTapDown(hero);
  state().tap.raise({});
  if (state().playingCameraTour) {
    // Suppressing brings the tour to its end: its completion step starts play.
    director().actions().suppressAll();
    // The clock starts again, so the time spent on the tour does not count towards the clear time.
    state().levelStartTime = arbiter::playTime();
  }
}

void quopRelease() {
  logInfo("GameArbiter.quopRelease");
  if (GameObject* hero = arbiter::heroObject()) playerControllerTapUp(hero);
  state().tapRelease.raise({});
}

void pause(bool p) {
  State& s = state();
  if (p) {
    // Noted on the first pause only. A second pause(true) would otherwise store the switched-off
    // state, and resuming would leave physics off.
    if (!s.isGamePaused) s.physicsBeforePause = physicsWorld().enabled();
    director().pause();
    physicsWorld().setEnabled(false);
  } else {
    // Physics comes back as play left it: still off during a camera tour, on when play
    // started meanwhile.
    if (s.isGamePaused) physicsWorld().setEnabled(s.physicsBeforePause);
    director().resume();
  }
  // Set after both branches have read the old value and before the visit, so handlers see the new
  // state.
  s.isGamePaused = p;
  if (Node* scene = director().currentScene()) visit(*scene, p ? "onPause" : "onResume");
}

void levelClear() {
  State& s = state();
  // Taken before anything below asks for the clear time.
  s.levelEndTime = arbiter::playTime();
  logInfo("Level used time: ", getLevelClearTime());
  double now = arbiter::runTime();
  if (now > kLongSessionSeconds) arbiter_records::updateAchievement("ingame_1012", 100);
  // The stretch since the last clear is booked, not the whole run: clears at 600 s and 900 s add
  // 600 and then 300.
  arbiter_records::updatePassedTime(now - s.lastPassedTime.value_or(0));
  s.lastPassedTime = now;
  analytics().logEvent("Level_Clear",
                       {std::to_string(s.gameEpisodeIndex), std::to_string(s.gameLevelIndex),
                        std::to_string(s.currLevelDeathCount), std::to_string(s.retryTimes),
                        std::to_string(getCurrentLevelCoinCount()), std::to_string(getStarCount()),
                        std::to_string(s.tapCount)});
  // Zeroed once the event above has reported it.
  s.retryTimes = 0;
  if (s.gameEpisodeIndex == 1 && s.gameLevelIndex == 25 && getLevelClearTime() > kDizzyClearSeconds)
    arbiter_records::updateAchievement("ingame_1016", 100);
  // Nobody but the one-tap check listens in the editor's test play: nothing is booked there.
  if (s.levelClear.size() == s.levelClear.count(arbiter::oneTapCheck())) return;
  // Booking comes before the listeners, so they find the new records and the high-score flag.
  // Saving comes after them, so their changes are written too.
  updateLevelData();
  s.levelClear.raise({});
  arbiter_records::persistSaveData();
}

}  // namespace GameArbiter

namespace {

constexpr double kThrowDelay = 0.3;
constexpr int kThrownStarZ = 50000;

void throwOneStar(Vec2 at, double angle) {
  Node* scene = director().currentScene();
  if (!scene) return;
  auto node = Node::create("thrown star");
  node->setPosition(at);
  node->setZOrder(kThrownStarZ);
  // The pointer stays valid after the node moves into the scene, which then owns it.
  GameObject* go = node->gameObject();
  go->add<Sprite>();
  go->add<BitmapSource>()->load(std::string(BITMAPSOURCE_FOLDER) + "Item/star.yaml");
  UserComponent* comp = addUserComponent(*go, GAMEPLAY_THROW_STAR_TYPE);
  if (comp) actor::services::initThrowStarComponent(*comp);
  scene->addChild(std::move(node));
  // The spread keeps throws from looking alike: a star meant for 15 leaves between 10 and 20, with
  // a last argument between 500 and 900.
  actor::services::throwStar(*go, angle + randomFloat(-5, 5), 700 + randomFloat(-200, 200));
}

void throwStars(const Handle<Node>& hero) {
  // The hero may be gone by the time the delay has passed; then there are no stars and no sound.
  if (!hero) return;
  Vec2 at = hero->position();
  int stars = GameArbiter::getStarCount();
  std::vector<double> angles;
  // The angles fan out evenly around 0. Any other count leaves the list empty, which throws
  // nothing and picks the first goal sound.
  if (stars == 3) angles = {-15, 0, 15};
  if (stars == 2) angles = {-15, 15};
  if (stars == 1) angles = {0};
  for (double a : angles) throwOneStar(at, a);
  AudioManager::play(angles.empty() ? "MECNIC_GOAL_1" : "MECNIC_GOAL_2");
}

}  // namespace

void playThrowStarAnimation(Node* at) {
  if (!at) return;
  // A handle, not the raw pointer, crosses the 0.3 s wait. The stars start from where the hero
  // stands at the throw, not at the call.
  Handle<Node> hero(at);
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr,
      executionList(std::make_unique<WaitExecution>(nullptr, kThrowDelay),
                    std::make_unique<CallbackExecution>(nullptr, [hero] { throwStars(hero); }))));
}

}  // namespace quop
