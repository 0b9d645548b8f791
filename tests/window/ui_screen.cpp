// Window test program: the game's start-up in a real window, then a test screen of widgets
// that prints what its handlers are called with. It runs on the wall clock so that a script
// can drive it with xdotool; F12 saves a screenshot (SHOT_1.png, SHOT_2.png ... beside
// SHOT), Escape or the time limit ends it. One screenshot is taken by itself once the screen
// stands ("ready" is printed then).
// Usage: ui_screen SCREEN SHOT.png [SECONDS]; SCREEN is "widgets".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/startup.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/keys.h"
#include "engine/scene/loop.h"
#include "engine/scene/platform.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

using namespace quop;

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// What a screen keeps alive while it stands.
std::vector<std::shared_ptr<UIRecord>> keep;

template <class W>
std::shared_ptr<W> place(std::shared_ptr<W> w, double x, double y) {
  w->setPos(x, y);
  UIManager::addWidget(w);
  keep.push_back(w);
  return w;
}

// A button, a text button, a check box with its caption and an animation widget; each
// handler prints its widget's name.
void buildWidgets() {
  auto title = place(std::make_shared<CustomFontLabel>("Widgets", "showcard_30.yaml"), 40, 30);
  auto help =
      place(std::make_shared<Button>(std::nullopt, "UI/title/title_button_help.yaml"), 100, 100);
  help->clickHandler = [] { say("click button"); };
  auto label = std::make_shared<CustomFontLabel>("PLAY", "showcard_30.yaml");
  auto play =
      place(std::make_shared<TextButton>("UI/common/common_blank_button.yaml", label), 300, 100);
  play->clickHandler = [] { say("click text button"); };
  auto sound =
      place(std::make_shared<Checkbox>("Sound", "UI/title/title_button_sfx.yaml"), 100, 300);
  sound->clickHandler = [](bool on) { say(std::string("check box ") + (on ? "on" : "off")); };
  auto trophy =
      place(std::make_shared<AnimationWidget>(std::nullopt, "UI/common/trophy.yaml"), 450, 336);
  trophy->clickHandler = [] { say("click animation"); };
  (void)title;
}

std::string numbered(const std::filesystem::path& shot, int n) {
  auto p = shot;
  p.replace_filename(shot.stem().string() + "_" + std::to_string(n) + shot.extension().string());
  return p.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ui_screen SCREEN SHOT.png [SECONDS]\n");
    return 2;
  }
  const std::string screen = argv[1];
  const std::filesystem::path shot = argv[2];
  const double seconds = argc > 3 ? std::atof(argv[3]) : 60;
  PlatformOptions po;
  po.title = "quop ui";
  if (!platform().init(po)) return 3;
  if (!mountDefaultDataFolder()) return 4;
  runStartup(gameModules());
  director().resumeInput();
  if (screen == "widgets") {
    buildWidgets();
  } else {
    std::fprintf(stderr, "ui_screen: unknown screen %s\n", screen.c_str());
    return 2;
  }

  bool quit = false;
  int shots = 0;
  bool wantShot = false;
  platform().eventFilter = [&](const Event& e) {
    if (e.type != EventType::KeyDown) return false;
    if (e.keycode == KEY_ESCAPE) quit = true;
    if (e.keycode == KEY_F12) wantShot = true;
    return e.keycode == KEY_ESCAPE || e.keycode == KEY_F12;
  };
  Platform& p = platform();
  FixedStepLoop loop([&p] { return p.now(); });
  const double start = p.now();
  uint64_t stepsRun = 0;
  while (!quit && p.pumpEvents() && p.now() - start < seconds) {
    int ran = loop.advance([&] {
      director().step();
      ++stepsRun;
    });
    if (ran == 0) {
      p.rest(0.002);
      continue;
    }
    {
      RenderContext ctx(p.target());
      director().render(ctx);
    }
    if (stepsRun >= 30 && shots == 0) {
      p.saveScreenshot(shot);
      ++shots;
      say("ready");
    } else if (wantShot) {
      p.saveScreenshot(numbered(shot, shots++));
      wantShot = false;
      say("shot");
    }
    p.flip();
  }
  keep.clear();
  director().reset();
  p.shutdown();
  return 0;
}
