#include "app/play_session.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "actor/actor_package.h"
#include "actor/enemy/redapple/redapple.h"
#include "actor/player/player.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/input_router.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_setup.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "level/game_arbiter.h"
#include "level/level_setup.h"
#include "mechanics/mechanics_setup.h"
#include "persist/pluto_persist.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_setup.h"

namespace quop {
namespace {

// The key every scripted tap presses: any key is the one button.
constexpr int kTapKey = 75;  // space

struct State {
  KeyHandlerToken keys;  // the stand-in key handler of play
  bool observe = false;
  PlaySession::Outcome outcome = PlaySession::Outcome::Running;
  bool wantTour = false;
  bool moving = false;     // a reload or the next level is on its way
  double outcomeTime = 0;  // the level time at the clear or the death
};
State& state() { return resettableState<State>("app.playSession"); }

void enterLevel(int episode, int level, bool tour) {
  state().wantTour = tour;
  state().moving = false;
  GameArbiter::loadLevel(episode, level, tour);
}

// What the in-level interface will do at a death: the level again, without its tour.
void reloadAfterDeath() {
  if (state().moving) return;
  state().moving = true;
  director().actions().push(std::make_unique<CallbackExecution>(nullptr, [] {
    state().wantTour = false;
    state().moving = false;
    GameArbiter::reloadCurrentLevel(false);
    GameArbiter::currentLevelDie();
  }));
}

// And at a clear, after the results: the next level with its tour, where there is one.
void nextLevelAfterClear() {
  if (state().moving) return;
  state().moving = true;
  int e = GameArbiter::getGameEpisodeIndex(), l = GameArbiter::getGameLevelIndex();
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<WaitExecution>(nullptr, 2.0),
                             std::make_unique<CallbackExecution>(nullptr, [e, l] {
                               state().moving = false;
                               if (!GameArbiter::loadLevel(e, l + 1, true)) enterLevel(e, l, true);
                             }))));
}

const Function* gameOverListener() {
  static const Function* f = functions().define("app.gameOver", [](CallArgs) -> Value {
    if (state().outcome == PlaySession::Outcome::Running) {
      state().outcome = PlaySession::Outcome::Death;
      state().outcomeTime = director().timeWithoutPause() - GameArbiter::levelStartTime();
    }
    if (!state().observe) reloadAfterDeath();
    return {};
  });
  return f;
}

const Function* levelClearListener() {
  static const Function* f = functions().define("app.levelClear", [](CallArgs) -> Value {
    if (state().outcome == PlaySession::Outcome::Running) {
      state().outcome = PlaySession::Outcome::Clear;
      state().outcomeTime = GameArbiter::getLevelClearTime();
    }
    if (!state().observe) nextLevelAfterClear();
    return {};
  });
  return f;
}

// No tutorial card can be shown yet: a tour that would wait for one starts at once, in the
// update after the load (when the loader has decided).
void onLevelLoaded(Node&, std::optional<int> card, std::function<void()> startTour) {
  if (!card || !state().wantTour) return;
  director().actions().push(std::make_unique<CallbackExecution>(nullptr, [startTour] {
    if (!GameArbiter::cameratourState()) startTour();
  }));
}

// Once the key-handler stack is installed, keys stop at its controller: until the in-level
// interface pushes its own key map, play takes any key press and release as the one button,
// as the input router does.
void playKeys(const Event& e) {
  if (e.type != EventType::KeyDown && e.type != EventType::KeyUp) return;
  if (gameState() == GS_GAMING && !director().isPaused()) gameCommandModeProcessEvent(e);
}

void postKey(EventType type) {
  Event e;
  e.type = type;
  e.keycode = kTapKey;
  director().postEvent(e);
}

}  // namespace

std::vector<StartupModule> gameModules() {
  return {
      {"constant",
       [] {
         initDisplayConstants();
         if (!getUserComponentName(GAMEPLAY_STAR_TYPE)) registerUserComponentTypes();
       }},
      {"savedata", setupPersist},
      {"cameraspring", setupLevel},
      {"actor.player",
       [] {
         actor::setupActor();
         actor::player::setupPlayer();
         // Levels name the red apple's functions by id: they must be known before a load.
         actor::enemy::redapple::setupRedApple();
       }},
      {"mechanics", setupMechanics},
      {"ui", setupUi},
      {"editor", setupEditor},
  };
}

bool PlaySession::start(const Options& o, bool observe) {
  RemoveEventCallback(state().keys);
  state() = State{};
  state().observe = observe;
  taps_ = o.taps;
  runStartup(gameModules());
  GameArbiter::registerGameOverEvent(gameOverListener());
  GameArbiter::registerLevelClearEvent(levelClearListener());
  GameArbiter::setLevelLoadCallback(onLevelLoaded);
  state().keys = SetEventCallback(playKeys);
  if (!o.levelFile.empty()) GameArbiter::setLevelFileOverride(o.levelFile);
  LevelChoice level = o.level.value_or(LevelChoice{});
  // The level's loader sets the game state and lets input in, as the title will.
  setGameState(GS_GAMING);
  director().resumeInput();
  state().wantTour = o.tour;
  return GameArbiter::loadLevel(level.episode, level.level, o.tour);
}

void PlaySession::postTapsDue(uint64_t s) {
  auto releaseDue = [&] {
    while (nextRelease_ < nextPress_ && taps_[nextRelease_].release == s) {
      postKey(EventType::KeyUp);
      ++nextRelease_;
    }
  };
  // A release due at the same step as the next press goes first.
  releaseDue();
  while (nextPress_ < taps_.size() && taps_[nextPress_].press == s) {
    postKey(EventType::KeyDown);
    ++nextPress_;
    releaseDue();
  }
}

void PlaySession::step() {
  if (playStep_ < 0) {
    // The level comes on screen at the start of the next step: that step is play's first.
    Node* hero = GameArbiter::getPlayer();
    if (hero && hero->root() != director().currentScene() && director().sceneChangePending())
      playStep_ = 0;
  }
  if (playStep_ >= 0) postTapsDue(static_cast<uint64_t>(playStep_));
  director().step();
  if (playStep_ >= 0)
    ++playStep_;
  else
    ++loadSteps_;
}

bool PlaySession::levelFailed() const {
  // A load takes two steps (the transition, then the level); a file that does not decode
  // leaves the empty transition scene and no hero.
  return playStep_ < 0 && loadSteps_ > 3;
}

PlaySession::Outcome PlaySession::outcome() const { return state().outcome; }

std::string PlaySession::outcomeLine() const {
  const char* what = "running";
  double time = director().timeWithoutPause() - GameArbiter::levelStartTime();
  if (outcome() != Outcome::Running) {
    what = outcome() == Outcome::Clear ? "clear" : "death";
    time = state().outcomeTime;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s stars=%d coins=%d steps=%llu time=%.3f", what,
                GameArbiter::getStarCount(), GameArbiter::getCurrentLevelCoinCount(),
                static_cast<unsigned long long>(playSteps()), time);
  return buf;
}

}  // namespace quop
