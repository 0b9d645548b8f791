#include "app/app.h"

#include <cstdio>
#include <exception>

#include <allegro5/allegro.h>

#include "app/demo_scene.h"
#include "app/options.h"
#include "core/config.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"

namespace quop {
namespace {

void renderFrame() {
  RenderContext ctx(platform().target());
  director().render(ctx);
}

// Runs the main loop until the window closes or the step budget is spent.
void runLoop(const Options& o) {
  Platform& p = platform();
  if (o.steps) {
    // A fixed number of steps: as fast as possible and with no wall clock, so that a run
    // is the same every time. A window still shows every frame.
    for (uint64_t i = 0; i < *o.steps; ++i) {
      if (!p.pumpEvents()) return;
      director().step();
      if (!p.headless()) {
        renderFrame();
        p.flip();
      }
    }
    return;
  }
  FixedStepLoop loop([&p] { return p.now(); });
  while (p.pumpEvents()) {
    int ran = loop.advance([] { director().step(); });
    if (ran > 0) {
      renderFrame();
      p.flip();
    } else {
      al_rest(FIXED_UPDATE_INTERVAL * (1.0 - loop.alpha()) * 0.5);
    }
  }
}

int runChecked(const Options& o) {
  LogLevel level = LogLevel::Info;
  parseLogLevel(o.logLevel, level);
  setLogLevel(level);
  for (const auto& d : o.deviceOverrides) device().setFromText(d);
  if (o.headless) device().set("headless", "1");
  rng().seed(o.seed);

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
  platform().eventFilter = displayModeKeyFilter;
  if (!opened) {
    std::fprintf(stderr,
                 "quop: no display is available. Run it from a desktop session, or use "
                 "--headless to run without a window.\n");
    return 1;
  }
  // Silent when headless or without a sound device; the game runs either way.
  audio().start();
  if (o.headless && !o.steps) {
    std::fprintf(stderr,
                 "quop: --headless needs --steps N (a headless run has no end of its own)\n");
    return 2;
  }
  director().replaceScene(makeDemoScene());
  runLoop(o);
  int code = 0;
  if (!o.screenshot.empty()) {
    renderFrame();
    if (!platform().saveScreenshot(o.screenshot)) code = 1;
  }
  director().reset();
  audio().shutdown();
  platform().shutdown();
  return code;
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
