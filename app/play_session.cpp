#include "app/play_session.h"

#include "app/demo_scene.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "actor/actor_package.h"
#include "actor/enemy/redapple/redapple.h"
#include "actor/player/player.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/input_router.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "cutscenes/cutscenes_setup.h"
#include "editor/editor_setup.h"
#include "engine/base/log.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "level/level_setup.h"
#include "mechanics/mechanics_setup.h"
#include "menus/menu_names.h"
#include "menus/menus_setup.h"
#include "menus/title_loaders.h"
#include "menus/title_screen.h"
#include "persist/pluto_persist.h"
#include "ui/ui_setup.h"

namespace quop {
namespace {

// The key every scripted tap presses: any key is the one button.
constexpr int kTapKey = 75;  // space

struct State {
  bool observe = false;
  PlaySession::Outcome outcome = PlaySession::Outcome::Running;
  double outcomeTime = 0;  // the level time at the clear or the death
};
State& state() { return resettableState<State>("app.playSession"); }

bool levelFileThere(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::path(file).is_absolute()) return std::filesystem::is_regular_file(file, ec);
  return dataFileExists(file);
}

// Every road into a level passes the HUD's camera-tour hooks.
void enterLevel(int episode, int level, bool tour = true) {
  startLevel(episode, level, doHudBeforeCameratour, doHudAfterCameratour, tour);
}

const Function* gameOverListener() {
  static const Function* f = functions().define("app.gameOver", [](CallArgs) -> Value {
    if (state().outcome == PlaySession::Outcome::Running) {
      state().outcome = PlaySession::Outcome::Death;
      state().outcomeTime = director().timeWithoutPause() - GameArbiter::levelStartTime();
    }
    return {};  // the HUD reloads the level
  });
  return f;
}

const Function* levelClearListener() {
  static const Function* f = functions().define("app.levelClear", [](CallArgs) -> Value {
    if (state().outcome == PlaySession::Outcome::Running) {
      state().outcome = PlaySession::Outcome::Clear;
      state().outcomeTime = GameArbiter::getLevelClearTime();
    }
    return {};  // the HUD's results screen leads on
  });
  return f;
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
      {"hud", setupHud},
      {"menus", setupMenus},
      {"cutscenes", setupCutscenes},
      {"editor", setupEditor},
  };
}

bool PlaySession::start(const Options& o, bool observe) {
  state() = State{};
  state().observe = observe;
  taps_ = o.taps;
  titleRun_ = opensTheTitle(o, observe);
  // A plain run opens the title, while the game has levels to play from it.
  // A window run with a level file and no level opens the title and plays that file for every
  // level it opens, to the end of the run.
  if (titleRun_ && !o.levelFile.empty()) GameArbiter::setLevelFileOverride(o.levelFile);
  const bool title = titleRun_ && levelFileThere(GameArbiter::levelFileName(1, 1));
  runStartup(gameModules(), title);
  GameArbiter::registerGameOverEvent(gameOverListener());
  GameArbiter::registerLevelClearEvent(levelClearListener());
  if (titleRun_) return title;
  // A run that starts in a level still has the title to come back to.
  pushTitleMenuState();
  if (!o.levelFile.empty()) GameArbiter::setLevelFileOverride(o.levelFile);
  levelFileOverride_ = !o.levelFile.empty();
  LevelChoice level = o.level.value_or(LevelChoice{});
  // Nothing starts for a level that is not there: the caller decides what follows.
  if (!levelFileThere(GameArbiter::levelFileName(level.episode, level.level))) return false;
  // As the title would: input on, then the level's entrance (music, loader, the level).
  director().resumeInput();
  enterLevel(level.episode, level.level, o.tour);
  return true;
}

bool PlaySession::opensTheTitle(const Options& o, bool observe) {
  const bool fileForTheRoad = !o.headless && o.until.kind == UntilRule::None;
  return !observe && !o.level && o.taps.empty() && (o.levelFile.empty() || fileForTheRoad);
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
  // Once the title is up, the level file of the command line has been played: the title
  // plays the game's own.
  if (levelFileOverride_ && titleUI().startButton) {
    GameArbiter::setLevelFileOverride(std::nullopt);
    levelFileOverride_ = false;
  }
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
  // A scripted level that could not be read goes back to the title; a level that never
  // comes on screen (a minute of loading) has failed too. A run that opened the title has no level
  // of its own.
  if (titleRun_) return false;
  const bool backToTitle = state().observe && (titleNowLoading() || titleUI().startButton);
  return playStep_ < 0 && (backToTitle || loadSteps_ > 3600);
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
