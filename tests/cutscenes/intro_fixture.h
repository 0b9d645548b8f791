// The cutscenes' tests: the game's own start-up on the built data tree, an intro or ending
// entered by the name the screens call it by, and presses sent as the window sends them.
#pragma once

#include <string>

#include "core/constants.h"
#include "core/display.h"
#include "core/music_manager.h"
#include "cutscenes/intros.h"
#include "engine/audio/audio.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "menus/menu_names.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/hud/hud_fixture.h"
#include "ui/animation_widget.h"
#include "ui/key_handler_stack.h"

namespace quop::testing {

using namespace quop::cutscenes;

enum class Input { KeyDown, KeyUp, Mouse, Touch };

class IntroTest : public HudTest {
 protected:
  // A display of that size and bitmap set, decided at the start-up that follows.
  static void display(int width, int height, int bitmapHeight) {
    device().set("screenWidth", std::to_string(width));
    device().set("screenHeight", std::to_string(height));
    device().set("bitmapHeight", std::to_string(bitmapHeight));
  }

  static void send(Input input, double x = 1, double y = 1) {
    Event e;
    switch (input) {
      case Input::KeyDown:
      case Input::KeyUp:
        e.type = input == Input::KeyDown ? EventType::KeyDown : EventType::KeyUp;
        e.keycode = 75;
        break;
      case Input::Mouse:
        e.type = EventType::MouseButtonDown;
        e.button = 1;
        break;
      case Input::Touch:
        e.type = EventType::TouchBegin;
        e.touchId = 3;
        break;
    }
    e.x = x;
    e.y = y;
    director().dispatchEvent(e);
  }

  // The game's start-up, with a title that is an empty scene of that name.
  void start() {
    startGame();
    functions().define(REPLACE_WITH_TITLE, [this](CallArgs) -> Value {
      ++titleCalls;
      director().replaceScene(Node::create("title"));
      return {};
    });
  }

  static std::string sceneName() {
    Node* n = director().currentScene();
    return n ? n->name() : "";
  }

  // Enters the intro through its name and steps until its show runs.
  void enterIntro(int episode, bool backToTitle = false) {
    if (episode == 1)
      callByName(REPLACE_WITH_CUTSCENE_1, {Value(backToTitle)});
    else
      replaceWithCutScene(episode, backToTitle);
    step();
  }

  static size_t records(AudioRecord::Kind kind, const std::string& name = "") {
    size_t n = 0;
    for (const AudioRecord& r : audio().records(kind))
      if (name.empty() || r.name == name || r.file.find(name) != std::string::npos) ++n;
    return n;
  }
};

// What a panel shows.
struct PanelLook {
  Vec2 pos;
  double alpha, scale, rotation;
  int z;
};
inline PanelLook look(const AnimationWidget& w) {
  const Transform& t = *w.transform();
  return {t.position(), w.sprite()->alpha(), t.scale().x, t.rotation(), w.getZ()};
}

}  // namespace quop::testing
