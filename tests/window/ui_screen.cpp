// Window test program: the game's start-up in a real window, then a test screen of widgets
// that prints what its handlers are called with. It runs on the wall clock so that a script
// can drive it with xdotool; F12 saves a screenshot (SHOT_1.png, SHOT_2.png ... beside
// SHOT), Escape or the time limit ends it. One screenshot is taken by itself once the screen
// stands ("ready" is printed then).
// Usage: ui_screen SCREEN SHOT.png [SECONDS [KEY=VALUE...]]; SCREEN is "widgets", "dialog",
// "pager" or "input"; KEY=VALUE pairs override device queries (language=zh-Hans).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/display.h"
#include "core/startup.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/keys.h"
#include "engine/scene/loop.h"
#include "engine/scene/platform.h"
#include "engine/services/device.h"
#include "persist/achievements.h"
#include "persist/economy.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/common_dialog.h"
#include "ui/input_widget.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"
#include "ui/now_loading_widget.h"
#include "ui/swipe_pager.h"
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

// A screen below the dialog (a picture and a button that must never click), an achievement
// toast, the loading bar half-way, and a dialog with OK, cancel and the coin plate whose OK
// opens a second dialog. The screen's own key handler prints the keys that reach it.
void buildDialog() {
  place(std::make_shared<AnimationWidget>(std::nullopt, "UI/title/title_logo.yaml"), 512, 200);
  auto below =
      place(std::make_shared<Button>(std::nullopt, "UI/title/title_button_help.yaml"), 60, 660);
  below->clickHandler = [] { say("click below"); };
  SetEventCallback([](const Event& e) {
    if (e.type == EventType::KeyUp) say("screen key " + std::to_string(e.keycode));
  });
  auto loading =
      place(std::make_shared<NowLoadingWidget>(
                std::vector<std::string>{"atlas/item_000.png", "atlas/platform_000.png",
                                         "atlas/title_000.png", "atlas/UI_title_000.png"},
                nullptr),
            0, 0);
  loading->setPos(-300, -300);  // the bar at the top left, clear of the dialog
  loading->onUpdate(0);
  loading->onUpdate(0);
  director().setKeyboardEnabled(true);  // a real loader hands over to a scene that does this
  director().resumeInput();
  updateCoinCount(1234 - getCoinCount());
  callByName(ACHIEVEMENT_TOAST_HOOK, {Value("mac_ingame_1005"), Value(45)});
  const bool chinese = isChineseLanguage(displayConstants().CURRENT_LANGUAGE);
  auto first = std::make_shared<CommonDialog>(
      chinese ? "花 300 金币\n解锁这个世界？" : "Unlock this world\nfor 300 coins?",
      chinese ? "确定" : "OK", std::string(chinese ? "取消" : "Cancel"), true);
  first->setConfirmHandler([] {
    say("confirm A");
    auto second = std::make_shared<CommonDialog>("Not enough coins!", "OK", std::string("Cancel"));
    second->setConfirmHandler([] { say("confirm B"); });
    second->go();
  });
  first->go();
}

// A strip of three pages under a swipe detector, wired as the world selection wires them; it
// prints the page and the strip's x each time the strip comes to rest on a new page.
std::shared_ptr<EpisodeLayer> strip;
void buildPager() {
  constexpr double pitch = 488.0 / 1024;
  strip = place(std::make_shared<EpisodeLayer>(3, pitch, -2 * pitch, 0), 0, 0);
  for (int k = 0; k < 3; ++k) {
    auto card = std::make_shared<AnimationWidget>(std::nullopt, "UI/stage/stage.yaml");
    card->setPos(UDIM(0.5 + k * pitch, 0.5));
    UIManager::addWidget(card, strip->node());
    auto number = std::make_shared<CustomFontLabel>(std::to_string(k + 1), "showcard_30.yaml");
    number->setPos(UDIM(0.5 + k * pitch, 0.2));
    UIManager::addWidget(number, strip->node());
  }
  static double startX = 0;
  auto swipe = place(std::make_shared<EpisodeSwipeWidget>(
                         [](double, double, double, double, double) {
                           startX = strip->getPos().x;
                           strip->startDrag();
                         },
                         [](double t, double x, double y, double dx, double) {
                           strip->setPos(startX + dx, strip->getPos().y);
                           strip->updateSwipeVelocity(t, x, y);
                         },
                         [](double t, double x, double y, double, double) {
                           strip->updateSwipeVelocity(t, x, y);
                           strip->startDrift();
                         }),
                     0, 0);
  swipe->setZ(10);
}

void reportPage() {
  static int page = 1;
  if (!strip || strip->motion() != EpisodeLayer::IDLE) return;
  if (strip->getCurrentEpisodeButtonIndex() == page) return;
  page = strip->getCurrentEpisodeButtonIndex();
  say("page " + std::to_string(page) + " x=" + std::to_string(static_cast<int>(strip->getPos().x)));
}

// A text-entry dialog over a screen with a button that must never click; it prints where its
// field and its OK button are, and what the confirm handler reads.
std::shared_ptr<InputWidget> entry;
void buildInput() {
  auto below =
      place(std::make_shared<Button>(std::nullopt, "UI/title/title_button_help.yaml"), 20, 20);
  below->clickHandler = [] { say("click below"); };
  entry = std::make_shared<InputWidget>("Player");
  entry->setConfirmHandler([] { say("confirm " + entry->getContent()); });
  entry->go();
  const Vec2 centre = UDIM(0.5, 0.5);
  const Vec2 bg = entry->backgroundSize();
  auto at = [](const char* what, Vec2 p) {
    say(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + " " +
        std::to_string(static_cast<int>(p.y)));
  };
  at("field", {centre.x - bg.x / 2 + 40, centre.y});
  at("ok", centre + entry->okButton->getPos() + entry->okButton->getRect() * 0.5);
}

// After a screenshot: where the caret stands and whether it shows.
void reportCaret() {
  if (!entry || !entry->node()) return;
  const Vec2 p = UDIM(0.5, 0.5) + entry->slash->getPos();
  std::fprintf(stderr, "caret %d %d %s\n", static_cast<int>(p.x), static_cast<int>(p.y),
               entry->slash->node()->enabled() ? "shown" : "hidden");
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
  for (int i = 4; i < argc; ++i) device().setFromText(argv[i]);
  if (!mountDefaultDataFolder()) return 4;
  runStartup(gameModules(), /*pushTitle=*/false);  // the test screen, not the title
  director().resumeInput();
  if (screen == "widgets") {
    buildWidgets();
  } else if (screen == "dialog") {
    buildDialog();
  } else if (screen == "pager") {
    buildPager();
  } else if (screen == "input") {
    buildInput();
  } else {
    std::fprintf(stderr, "ui_screen: unknown screen %s\n", screen.c_str());
    return 2;
  }

  bool quit = false;
  int shots = 0;
  bool wantShot = false;
  // The program's own keys never reach the screen, neither pressed nor released.
  platform().eventFilter = [&](const Event& e) {
    if (!e.isKey() || (e.keycode != KEY_ESCAPE && e.keycode != KEY_F12)) return false;
    if (e.type == EventType::KeyDown && e.keycode == KEY_ESCAPE) quit = true;
    if (e.type == EventType::KeyDown && e.keycode == KEY_F12) wantShot = true;
    return true;
  };
  Platform& p = platform();
  FixedStepLoop loop([&p] { return p.now(); });
  const double start = p.now();
  uint64_t stepsRun = 0;
  while (!quit && p.pumpEvents() && p.now() - start < seconds) {
    int ran = loop.advance([&] {
      director().step();
      reportPage();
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
    if (stepsRun >= 45 && shots == 0) {  // a toast raised at the start is up by then
      p.saveScreenshot(shot);
      ++shots;
      say("ready");
    } else if (wantShot) {
      p.saveScreenshot(numbered(shot, shots++));
      wantShot = false;
      reportCaret();
      say("shot");
    }
    p.flip();
  }
  keep.clear();
  strip.reset();
  entry.reset();
  director().reset();
  p.shutdown();
  return 0;
}
