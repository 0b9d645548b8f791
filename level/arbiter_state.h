// GameArbiter's module state and its listener lists, shared by the files that implement its
// operations (state and score, loading, taps and the clear).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "engine/scene/value.h"
#include "level/game_arbiter.h"

namespace quop::arbiter {

// An ordered list of registered functions. Raising it calls the entries present when it
// starts, in order, skipping those unregistered meanwhile.
class ListenerList {
 public:
  void add(const Function* f);
  // Removes the first entry equal to f; nothing when there is none.
  void remove(const Function* f);
  void raise(std::initializer_list<Value> args);
  size_t size() const { return entries_.size(); }
  size_t count(const Function* f) const;

 private:
  struct Entry {
    const Function* f;
    std::shared_ptr<bool> live;
  };
  std::vector<Entry> entries_;
};

struct State {
  int gameEpisodeIndex = 0;
  int gameLevelIndex = 0;
  Handle<Node> tryoutPlayer;
  GameArbiter::LevelLoadCallback levelLoadCallback;
  GameArbiter::LevelLoadFailedCallback levelLoadFailedCallback;
  bool playingCameraTour = false;
  bool isCheatLevel = false;
  std::vector<Handle<Node>> starNodeList;
  double levelStartTime = 0;
  double levelEndTime = 0;
  int starCount = 0;
  int coinCount = 0;
  int oldCoinCount = 0;
  std::vector<GameArbiter::SpecialItem> ingameItemList;
  int currLevelDeathCount = 0;
  int tapCount = 0;
  int retryTimes = 0;
  double startTime = 0;
  bool countPausedTime = false;
  bool isNewHighScore = false;
  std::optional<double> lastPassedTime;
  bool isGamePaused = false;
  // Physics as it was when play was paused, or as a start or load asked for it during the
  // pause: given back at the resume.
  bool physicsBeforePause = true;
  std::optional<std::string> levelFileOverride;
  std::optional<std::string> cheatLevelFileOverride;

  ListenerList tap, tapRelease, levelClear, gameOver, starChange, coinChange, starDestroy;
};

State& state();

// The arbiter's own listeners: the tap counter, the one-tap check and the save record's
// death counter.
const Function* tapCounter();
const Function* oneTapCheck();
const Function* deadManListener();

// Director time without paused time, and with it.
double playTime();
double runTime();

// Switches the physics world; every start of play goes through here. During a pause the
// switch waits for the resume.
void setPhysics(bool on);
// The hero's game object, or null.
GameObject* heroObject();

}  // namespace quop::arbiter
