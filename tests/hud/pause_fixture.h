// The pause menu's tests: a level in play through the entrance, the menu opened by the HUD's
// pause button, its key or a focus loss, worked by keys and clicks through the engine's input,
// and the title and intro cutscenes standing in as scenes that replace the level.
#pragma once

#include <string>
#include <vector>

#include "core/music_manager.h"
#include "engine/audio/audio.h"
#include "engine/gfx/bitmap_source.h"
#include "hud/pause_ui.h"
#include "tests/hud/hud_fixture.h"
#include "ui/animation_widget.h"
#include "ui/common_dialog.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"

namespace quop::testing {

class PauseTest : public HudTest {
 public:
  // Open to the tables' lambdas.
  using HudTest::enter;
  using HudTest::key;
  using HudTest::step;
  using HudTest::stepN;
  using HudTest::stepsUntilLevel;
  using HudTest::tapKey;

  // The game's start-up; the title and the cutscenes 2 to 4 replace the level's scene with
  // an empty one of their name, as the real screens will, and are counted.
  void startGame() {
    HudTest::startGame();
    replaceWith(REPLACE_WITH_TITLE, "title", titleCalls);
    replaceWith(REPLACE_WITH_CUTSCENE_2, "cutscene 2", cutsceneCalls[2]);
    replaceWith(REPLACE_WITH_CUTSCENE_3, "cutscene 3", cutsceneCalls[3]);
    replaceWith(REPLACE_WITH_CUTSCENE_4, "cutscene 4", cutsceneCalls[4]);
    // Whatever the start-up opened (the title) gives way to an empty scene.
    director().replaceScene(Node::create("empty"));
    stepN(2);
    depthBeforeLevel = keyHandlerDepth();
  }
  // Level (e, l) in play (no tour); the key depth in play is kept.
  bool play(int e, int l) {
    if (!enter(e, l)) return false;
    depthInPlay = keyHandlerDepth();
    return true;
  }
  static void postSwitchOut() {
    Event e;
    e.type = EventType::DisplaySwitchOut;
    director().postEvent(e);
  }
  // Whether the widget's focus cursor shows.
  static bool cursorShown(const UIWidget& w) {
    return w.cursor && w.cursor->bitmapSource()->currentFrame() >= 0;
  }
  static bool maskShown() {
    const PauseUIPtr& ui = pauseUI();
    return ui && ui->bgMask->node() && ui->bgMask->node()->parent() == ui->node();
  }
  // Steps until the open menu takes keys (the steps it took; -1 when it never does).
  int stepsUntilOpen(int limit = 120) {
    for (int i = 1; i <= limit; ++i) {
      step();
      if (pauseUI() && !pauseUIControlLock() && maskShown()) return i;
    }
    return -1;
  }
  int stepsUntilGone(int limit = 120) {
    for (int i = 1; i <= limit; ++i) {
      step();
      if (!pauseUI()) return i;
    }
    return -1;
  }
  bool openByButton() {
    hudUI()->pauseButton->press();
    return stepsUntilOpen() > 0;
  }
  // A press and a release of the left mouse button at the middle of a widget, through the
  // engine's input.
  static void click(const UIWidget& w) {
    const Vec2 size = w.getRect();
    const Vec2 at = director().hudToScreen(w.node()->localToWorld({size.x / 2, size.y / 2}));
    for (EventType type : {EventType::MouseButtonDown, EventType::MouseButtonUp}) {
      Event e;
      e.type = type;
      e.x = at.x;
      e.y = at.y;
      e.button = 1;
      director().dispatchEvent(e);
    }
  }
  // The music's ducks, restores and fade-outs since the records were last cleared.
  static std::string musicCalls() {
    std::string out;
    for (const AudioRecord& r : audio().records()) {
      const char* what = nullptr;
      if (r.kind == AudioRecord::Kind::Ramp)
        what = r.volume < 1 ? "duck" : "restore";
      else if (r.kind == AudioRecord::Kind::FadeOut)
        what = "fadeout";
      if (!what) continue;
      if (!out.empty()) out += ",";
      out += what;
    }
    return out;
  }
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const AudioRecord& r : audio().records(AudioRecord::Kind::PlayEffect))
      out.push_back(r.name);
    return out;
  }

  // The dialog shown last on the HUD layer, or null.
  static std::shared_ptr<CommonDialog> shownDialog() {
    std::shared_ptr<CommonDialog> last;
    for (const auto& child : director().hud().children())
      if (auto d =
              std::dynamic_pointer_cast<CommonDialog>(UIManager::registeredWidget(child.get())))
        last = d;
    return last;
  }
  static std::string dialogText(const CommonDialog& d) { return d.textLabel->getCaption(); }

  int cutsceneCalls[5] = {};
  size_t depthBeforeLevel = 0, depthInPlay = 0;

 private:
  void replaceWith(const char* name, std::string scene, int& counter) {
    functions().define(name, [&counter, scene](CallArgs) -> Value {
      ++counter;
      director().replaceScene(Node::create(scene));
      return {};
    });
  }
};

}  // namespace quop::testing
