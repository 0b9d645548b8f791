#include "app/app.h"

#include <cstdio>
#include <exception>
#include <functional>

#include "app/demo_scene.h"
#include "app/editor_session.h"
#include "app/options.h"
#include "app/play_session.h"
#include "core/config.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/engine.h"
#include "engine/gfx/render.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/loop.h"
#include "engine/scene/platform.h"
#include "engine/services/device.h"
#include "engine/services/documents_lock.h"
#include "level/game_arbiter.h"

namespace quop {
namespace {

void renderFrame() {
  RenderContext ctx(platform().target());
  director().render(ctx);
}

// Exit codes beyond 0 (success), 1 (failure) and 2 (bad arguments).
constexpr int kLevelNotLoaded = 3;
constexpr int kDocumentsInUse = 4;

void showFrame(Platform& p) {
  if (p.headless()) return;
  renderFrame();
  p.flip();
}

// A fixed number of steps, or a scripted run: as fast as possible and with no wall clock,
// so that a run is the same every time. A window still shows every frame.
// Without a session, `stepOther` makes each step (the director's own when it is empty).
int runFixed(const Options& o, PlaySession* session, const std::function<void()>& stepOther = {}) {
  Platform& p = platform();
  const bool scripted = o.until.kind != UntilRule::None;
  for (uint64_t i = 0;; ++i) {
    if (o.steps && i >= *o.steps) break;
    if (!p.pumpEvents()) break;
    if (session) {
      if (session->levelFailed()) {
        std::fprintf(stderr, "quop: the level could not be loaded (see the log above)\n");
        return kLevelNotLoaded;
      }
      if (scripted && session->playing()) {
        uint64_t played = session->playSteps();
        auto outcome = session->outcome();
        if (o.until.kind == UntilRule::Steps && played >= o.until.steps) break;
        if (o.until.kind != UntilRule::Steps &&
            (outcome != PlaySession::Outcome::Running || played >= o.maxSteps))
          break;
      }
      session->step();
    } else if (stepOther) {
      stepOther();
    } else {
      director().step();
    }
    showFrame(p);
  }
  if (!scripted || !session) return 0;
  std::printf("%s\n", session->outcomeLine().c_str());
  std::fflush(stdout);
  auto outcome = session->outcome();
  switch (o.until.kind) {
    case UntilRule::Clear:
      return outcome == PlaySession::Outcome::Clear ? 0 : 1;
    case UntilRule::Death:
      return outcome == PlaySession::Outcome::Death ? 0 : 1;
    default:
      return 0;
  }
}

// Until the window closes, at the fixed step rate.
void runWindow(PlaySession* session, const std::function<void()>& stepOther = {}) {
  Platform& p = platform();
  FixedStepLoop loop([&p] { return p.now(); });
  while (p.pumpEvents()) {
    int ran = loop.advance([session, &stepOther] {
      if (session)
        session->step();
      else if (stepOther)
        stepOther();
      else
        director().step();
    });
    if (ran > 0) {
      renderFrame();
      p.flip();
    } else {
      p.rest(FIXED_UPDATE_INTERVAL * (1.0 - loop.alpha()) * 0.5);
    }
  }
}

// False when another game runs on the documents folder: its progress and this run's would
// overwrite each other. A folder that cannot be locked is used as it is.
bool lockDocuments(DocumentsLock& lock) {
  const auto folder = device().documentsFolder();
  std::string why;
  switch (lock.acquire(folder, why)) {
    case DocumentsLock::Result::InUse:
      std::fprintf(stderr,
                   "quop: another quop is running on the documents folder %s; close it first "
                   "(or give this one --device documents=DIR)\n",
                   folder.string().c_str());
      return false;
    case DocumentsLock::Result::Unlockable:
      logWarning("quop: the documents folder cannot be locked (", why,
                 "); a second game on it would not be refused");
      return true;
    case DocumentsLock::Result::Held:
      return true;
  }
  return true;
}

void closeDown() {
  // Everything that holds bitmaps, sounds or physics goes first: a display that closes
  // with textures still alive turns each back into a memory bitmap.
  resetEngine();
  audio().shutdown();
  platform().shutdown();
}

// The screenshot asked for, then everything closed; a screenshot that cannot be written
// fails a run that had succeeded.
int endRun(const Options& o, int code) {
  if (!o.screenshot.empty()) {
    renderFrame();
    if (!platform().saveScreenshot(o.screenshot) && code == 0) code = 1;
  }
  closeDown();
  return code;
}

int runChecked(const Options& o) {
  // Checked before anything is opened, so that nothing is left to close.
  const bool scripted = o.until.kind != UntilRule::None;
  if (o.headless && !o.steps && !scripted) {
    std::fprintf(stderr,
                 "quop: --headless needs --steps N or --until (a headless run has no end of its "
                 "own)\n");
    return 2;
  }
  LogLevel level = LogLevel::Info;
  parseLogLevel(o.logLevel, level);
  setLogLevel(level);
  for (const auto& d : o.deviceOverrides) device().setFromText(d);
  if (o.headless) device().set("headless", "1");
  rng().seed(o.seed);
  // Before anything reads or writes the documents folder; held until the run ends.
  DocumentsLock lock;
  if (!lockDocuments(lock)) return kDocumentsInUse;

  PlatformOptions po;
  po.headless = o.headless;
  // The display-mode file decides unless the command line does (and is then updated); a
  // headless run has no window and leaves the file alone.
  po.fullscreen = !o.headless && fullscreenAtStartup(o.fullscreen);
  bool opened = platform().init(po);
  if (!opened && po.fullscreen) {
    logWarning("quop: full screen could not be opened; trying a window");
    po.fullscreen = false;
    opened = platform().init(po);
  }
  // A run of fixed steps plays the same every time: the window's focus, which comes and goes
  // with the desktop, does not pause it. Played in real time, a focus loss pauses the level.
  const bool fixedRun = o.steps || scripted;
  platform().eventFilter = [fixedRun](const Event& e) {
    const bool taken = displayModeKeyFilter(e);
    return taken || (fixedRun && e.type == EventType::DisplaySwitchOut);
  };
  if (!opened) {
    std::fprintf(stderr,
                 "quop: no display is available. Run it from a desktop session, or use "
                 "--headless to run without a window.\n");
    return 1;
  }
  // Silent when headless or without a sound device; the game runs either way.
  audio().start();
  if (!mountDefaultDataFolder()) logWarning("quop: no data tree; art and sounds are placeholders");
  if (o.editor) {
    EditorSession editor;
    editor.start();
    auto step = [&editor] { editor.step(); };
    return endRun(o, o.steps ? runFixed(o, nullptr, step) : (runWindow(nullptr, step), 0));
  }
  // A level named on the command line (or by a script) must be played; without one the game
  // opens the title, and shows the demo scene while there are no level files to play.
  const bool levelAsked = !PlaySession::opensTheTitle(o, scripted) || !o.levelFile.empty();
  PlaySession session;
  PlaySession* playing = &session;
  if (!session.start(o, scripted)) {
    if (levelAsked) {
      LevelChoice level = o.level.value_or(LevelChoice{});
      std::fprintf(stderr, "quop: the level could not be loaded: %s is missing\n",
                   GameArbiter::levelFileName(level.episode, level.level).c_str());
      closeDown();
      return kLevelNotLoaded;
    }
    director().replaceScene(makeDemoScene());
    playing = nullptr;
  }
  return endRun(o, (o.steps || scripted) ? runFixed(o, playing) : (runWindow(playing), 0));
}

}  // namespace

int runQuop(const std::vector<std::string>& args) {
  std::string error;
  auto options = parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "quop: %s\n%s", error.c_str(), usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  try {
    return runChecked(*options);
  } catch (const std::exception& e) {
    logError("quop stopped on an error: ", e.what());
    return 1;
  }
}

}  // namespace quop
