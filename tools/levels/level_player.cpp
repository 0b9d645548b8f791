/*
 * Plays a level without a display, pressing one key as a decider asks step by step, and reports
 * how the play ended. prepare() loads the level into the process's single session, and one play in
 * that process uses it up. To try many deciders on the same start, tryAll() has runAll() fork a
 * child per try: the child plays its copy of the prepared session and sends its report back as
 * text through a pipe, while the parent's session stays unplayed. The last functions turn taps
 * into text and back.
 */
#include "tools/levels/level_player.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "actor/actor_interface.h"
#include "actor/pawn.h"
#include "app/play_session.h"
#include "core/actor_states.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "level/game_arbiter.h"
#include "tools/levels/tool_session.h"

namespace quop::levels {
namespace {

// The key the runner presses for the one button.
constexpr int kTapKey = 75;  // space

// Presses and releases both go through here, so they carry the same key code.
void postKey(EventType type) {
  Event e;
  e.type = type;
  e.keycode = kTapKey;
  director().postEvent(e);
}

// Without a hero the view keeps its defaults, and without a pawn its state stays empty;
// playWatched measures no distance while the state is empty.
HeroView viewOfHero() {
  HeroView v;
  Node* hero = GameArbiter::getPlayer();
  if (!hero) return v;
  Vec2 p = hero->worldPosition();
  v.x = p.x;
  v.y = p.y;
  if (auto pawn = actor::getPawn(*hero->gameObject())) {
    v.facing = pawn->getWalkingDirection() < 0 ? -1 : 1;
    v.state = stateName(stateCode(pawn_getstate(pawn)));
  }
  return v;
}

}  // namespace

// Unknown codes and INVALID both give an empty string, so callers can test for "no state" with
// empty().
std::string stateName(int code) {
  std::optional<ActorState> s = stateFromCode(code);
  return s && *s != ActorState::INVALID ? std::string(quop::stateName(*s)) : "";
}

std::string PlayReport::line() const {
  const char* what = outcome == Clear       ? "clear"
                     : outcome == Death     ? "death"
                     : outcome == NotLoaded ? "not-loaded"
                                            : "running";
  char buf[120];
  std::snprintf(buf, sizeof buf, "%s stars=%d coins=%d steps=%llu", what, stars, coins,
                static_cast<unsigned long long>(steps));
  return buf;
}

// Taps must be in step order, with each release later than its press, because steps are matched by
// equality: a step that has already passed is not caught up. Progress lives inside the returned
// function, so a new play needs a new one.
TapDecider scriptedTaps(std::vector<ScriptedTap> taps,
                        std::function<void(uint64_t, const HeroView&, TapAction)> watch) {
  size_t next = 0;
  bool down = false;
  return [taps = std::move(taps), watch = std::move(watch), next, down](
             uint64_t s, const HeroView& h) mutable -> TapAction {
    TapAction out;
    // A release due in the same step as the next press goes first, as in the runner.
    if (down && taps[next].release == s) {
      out.release = true;
      down = false;
      ++next;
    }
    if (!down && next < taps.size() && taps[next].press == s) {
      out.press = true;
      down = true;
    }
    if (watch) watch(s, h, out);
    return out;
  };
}

namespace {

// The game of the prepared level; one per process.
std::unique_ptr<PlaySession>& preparedSession() {
  static std::unique_ptr<PlaySession> s;
  return s;
}

// Plain numbers parted by spaces, with the count of taps ahead of their press and release pairs;
// decode() must read the same order.
std::string encode(const PlayReport& r) {
  std::ostringstream out;
  out << r.outcome << ' ' << r.stars << ' ' << r.coins << ' ' << r.steps << ' ' << r.closest << ' '
      << r.taps.size();
  for (const ScriptedTap& t : r.taps) out << ' ' << t.press << ' ' << t.release;
  return out.str();
}

PlayReport decode(const std::string& text) {
  PlayReport r;
  std::istringstream in(text);
  int outcome = PlayReport::NotLoaded;
  size_t n = 0;
  // Empty or broken text, such as from a child that could not be started, counts as a level that
  // did not load.
  if (!(in >> outcome >> r.stars >> r.coins >> r.steps >> r.closest >> n)) {
    r.outcome = PlayReport::NotLoaded;
    return r;
  }
  r.outcome = static_cast<PlayReport::Outcome>(outcome);
  for (size_t i = 0; i < n; ++i) {
    ScriptedTap t;
    if (!(in >> t.press >> t.release)) break;
    r.taps.push_back(t);
  }
  return r;
}

// Tries end when the hero has come no nearer to the goal for this long.
constexpr uint64_t kStuckSteps = 900;

struct Child {
  pid_t pid = -1;
  int fd = -1;
  // Place of the job in the work list, so its result lands in the right slot whatever order
  // children finish in.
  size_t index = 0;
};

// Starts a copy of this process that runs `job` and writes what it gives into a pipe.
std::optional<Child> spawnChild(const std::function<std::string()>& job, size_t index) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  // Output still buffered would otherwise be copied by the fork and printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    setLogLevel(LogLevel::Off);
    std::string text = job();
    size_t done = 0;
    while (done < text.size()) {
      // write() may take only part of the text, so the loop continues from what has been written.
      ssize_t w = write(fds[1], text.data() + done, text.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    close(fds[1]);
    // _exit skips the parent's exit handlers and static destructors, which the child must not run
    // on its copy; it also skips flushing, hence the explicit flush.
    std::fflush(nullptr);
    _exit(0);
  }
  // The parent must drop its writing end, or reading the pipe would never reach its end. Doing it
  // before the next fork also keeps later children from inheriting it.
  close(fds[1]);
  return Child{pid, fds[0], index};
}

std::string readAllFrom(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace

// The fixed seed makes random choices repeat from one prepare() to the next. If the start fails,
// prepared_ stays false and later plays report NotLoaded.
bool LevelPlayer::prepare(const std::string& levelFile, int episode, int level) {
  freshEngine();
  rng().seed(1);
  Options o;
  o.headless = true;
  o.level = LevelChoice{episode, level};
  o.levelFile = levelFile;
  o.until.kind = UntilRule::Clear;
  preparedSession() = std::make_unique<PlaySession>();
  prepared_ = preparedSession()->start(o, true);
  return prepared_;
}

// A `giveUpAfter` of 0 turns the limit off. With 900 and the last gain at step 300, step 1200
// still plays and step 1201 ends the try, which is then reported as Running.
PlayReport LevelPlayer::playHere(const TapDecider& decide, uint64_t maxSteps,
                                 uint64_t giveUpAfter) {
  uint64_t lastCloser = 0;
  double closest = 1e9;
  // A hero who has come no nearer to the goal for long is stuck: the try is over.
  return playWatched(decide, maxSteps, [&](uint64_t s, const HeroView&, const PlayReport& r) {
    if (r.closest < closest) {
      closest = r.closest;
      lastCloser = s;
    }
    return !giveUpAfter || s <= lastCloser + giveUpAfter;
  });
}

PlayReport LevelPlayer::playWatched(const TapDecider& decide, uint64_t maxSteps,
                                    const StepWatcher& watch) {
  PlayReport r;
  PlaySession* session = preparedSession().get();
  if (!prepared_ || !session) {
    r.outcome = PlayReport::NotLoaded;
    return r;
  }
  // The session is spent from here on: another play in this process needs prepare() again.
  prepared_ = false;
  bool down = false;
  Handle<Node> goal;
  for (;;) {
    if (session->levelFailed()) {
      r.outcome = PlayReport::NotLoaded;
      return r;
    }
    // Until play begins the loop only steps the session, so neither the watcher nor the decider
    // sees those steps.
    if (session->playing()) {
      uint64_t s = session->playSteps();
      if (session->outcome() != PlaySession::Outcome::Running || s >= maxSteps) break;
      HeroView hero = viewOfHero();
      // Searched for only until found, then kept, so the scene is not walked at every step.
      if (!goal) {
        std::vector<Handle<Node>> goals;
        if (Node* scene = director().currentScene())
          getNodeWithSpecificTypeRecursively(goals, *scene, GAMEPLAY_GOAL_TYPE);
        if (!goals.empty()) goal = goals.front();
      }
      if (!hero.state.empty() && goal) {
        Vec2 g = goal->worldPosition();
        double d = std::hypot(g.x - hero.x, g.y - hero.y);
        // Gains of one unit or less are ignored, so that jitter does not count as progress: from
        // 50, a distance of 49.5 changes nothing but 48.9 does.
        if (d < r.closest - 1) r.closest = d;
      }
      r.stars = GameArbiter::getStarCount();
      r.coins = GameArbiter::getCurrentLevelCoinCount();
      r.steps = s;
      if (watch && !watch(s, hero, r)) break;
      if (decide) {
        TapAction act = decide(s, hero);
        // The release is handled before the press, while the last recorded tap is still the held
        // one. Requests that do not fit the key's state are dropped.
        if (act.release && down) {
          postKey(EventType::KeyUp);
          down = false;
          if (!r.taps.empty()) r.taps.back().release = s;
        }
        if (act.press && !down) {
          postKey(EventType::KeyDown);
          down = true;
          // One step is a provisional length, overwritten at the release; a tap still held when
          // the play ends keeps it.
          r.taps.push_back({s, s + 1});
        }
      }
    }
    session->step();
  }
  auto outcome = session->outcome();
  r.outcome = outcome == PlaySession::Outcome::Clear   ? PlayReport::Clear
              : outcome == PlaySession::Outcome::Death ? PlayReport::Death
                                                       : PlayReport::Running;
  // Read again because the last step may have changed the counts after the loop last stored them.
  r.stars = GameArbiter::getStarCount();
  r.coins = GameArbiter::getCurrentLevelCoinCount();
  r.steps = session->playSteps();
  return r;
}

// Results come back in the order of `work`. A job whose child could not be started is not retried;
// its text stays empty.
std::vector<std::string> LevelPlayer::runAll(const std::vector<std::function<std::string()>>& work,
                                             int jobs) const {
  std::vector<std::string> out(work.size());
  std::vector<Child> running;
  size_t next = 0;
  while (next < work.size() || !running.empty()) {
    // A `jobs` below 1 still runs one child at a time.
    while (next < work.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
      auto child = spawnChild(work[next], next);
      ++next;
      if (!child) break;
      running.push_back(*child);
    }
    // Nothing to wait for, because the start just failed: go on to the next job.
    if (running.empty()) continue;
    int status = 0;
    pid_t done = waitpid(-1, &status, 0);
    auto it = std::find_if(running.begin(), running.end(),
                           [done](const Child& c) { return c.pid == done; });
    if (it == running.end()) continue;
    out[it->index] = readAllFrom(it->fd);
    running.erase(it);
  }
  return out;
}

std::vector<PlayReport> LevelPlayer::tryAll(const std::vector<DeciderMaker>& deciders,
                                            uint64_t maxSteps, int jobs) const {
  // playHere changes the player, but it runs only in the forked child, so this object stays
  // prepared and tryAll can be called again.
  auto* self = const_cast<LevelPlayer*>(this);
  std::vector<std::function<std::string()>> work;
  for (const DeciderMaker& make : deciders)
    work.push_back(
        [self, &make, maxSteps] { return encode(self->playHere(make(), maxSteps, kStuckSteps)); });
  std::vector<PlayReport> reports;
  for (const std::string& text : runAll(work, jobs)) reports.push_back(decode(text));
  return reports;
}

PlayReport LevelPlayer::tryOne(const DeciderMaker& decider, uint64_t maxSteps) const {
  // One decider gives exactly one report, even when its child fails, so front() is valid.
  return tryAll({decider}, maxSteps, 1).front();
}

std::string formatTaps(const std::vector<ScriptedTap>& taps) {
  std::string out;
  for (const ScriptedTap& t : taps) {
    if (!out.empty()) out += ",";
    out += std::to_string(t.press);
    // A one-step tap is written as its press alone: taps 10 to 11 and 20 to 25 become "10,20:25".
    if (t.release != t.press + 1) out += ":" + std::to_string(t.release);
  }
  return out;
}

// The reason for a failed parse is dropped; callers learn only that there was one.
std::optional<std::vector<ScriptedTap>> parseTapText(const std::string& text) {
  std::string error;
  return parseTaps(text, error);
}

std::string tapTextOfSolution(const std::string& fileText) {
  std::string script;
  std::istringstream lines(fileText);
  for (std::string l; std::getline(lines, l);)
    if (!l.empty() && l[0] != '#') script += l;
  return script;
}

}  // namespace quop::levels
