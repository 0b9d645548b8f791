// The editor's tests: the level runtime's fixture (a data tree of its own for levels, the
// camera node) with the built data tree mounted behind it for the editor's real pictures,
// the key-handler stack and the input router installed, and a stand-in for the title under
// the editor. Events go through the director as the window's would.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actor/actor_package.h"
#include "actor/enemy/redapple/redapple.h"
#include "core/input_router.h"
#include "core/user_component_types.h"
#include "editor/editor_scene.h"
#include "editor/editor_selection.h"
#include "editor/editor_setup.h"
#include "editor/editor_state.h"
#include "engine/scene/data_files.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "level/editor_object.h"
#include "level/level_designer.h"
#include "tests/level/level_fixture.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"
#include "ui/ui_setup.h"

namespace quop::testing {

inline std::filesystem::path builtDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

class EditorTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_TRUE(mountDataFolder(builtDataTree())) << "no data tree at " << builtDataTree();
    if (!getUserComponentName(GAMEPLAY_STAR_TYPE)) registerUserComponentTypes();
    // Shipped levels name the actors' functions by id.
    actor::setupActor();
    actor::enemy::redapple::setupRedApple();
    setupUi();
    InitialController();
    setupEditor();
    installInputRouter();
    // What the title will be: a scene with a key handler of its own while it is entered.
    auto title = Node::create("title");
    title->onEnter = [this](Node&) {
      titleKeys = SetEventCallback([this](const Event& e) { titleSaw.push_back(e.keycode); });
      ++titleEnters;
    };
    title->onExit = [this](Node&) {
      RemoveEventCallback(titleKeys);
      ++titleExits;
    };
    director().replaceScene(std::move(title));
    director().applySceneChanges();
  }

  // The editor open on its empty level.
  Node* open() {
    openEditor();
    steps(1);
    return director().currentScene();
  }

  static void send(const Event& e) { director().dispatchEvent(e); }
  static Event mouse(EventType type, Vec2 at, int button = 1) {
    Event e;
    e.type = type;
    e.button = button;
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  static void press(Vec2 at, int button = 1) {
    send(mouse(EventType::MouseButtonDown, at, button));
  }
  static void release(Vec2 at, int button = 1) {
    send(mouse(EventType::MouseButtonUp, at, button));
  }
  // Pointer motion to `to` from `from`, with the held buttons' mask.
  static void moveTo(Vec2 from, Vec2 to, int buttons) {
    Event e = mouse(EventType::MouseAxes, to, 0);
    e.buttons = buttons;
    e.dx = to.x - from.x;
    e.dy = to.y - from.y;
    send(e);
  }
  // A left drag from `from` to `to` in steps of at most `step` pixels, released at the end
  // (pressed first unless it already is).
  static void drag(Vec2 from, Vec2 to, double step = 10, bool pressed = false) {
    if (!pressed) press(from);
    Vec2 at = from;
    const Vec2 d = to - from;
    const int n = std::max(1, static_cast<int>(std::ceil(d.length() / step)));
    for (int i = 1; i <= n; ++i) {
      const Vec2 next = from + d * (static_cast<double>(i) / n);
      moveTo(at, next, MOUSE_LEFT);
      at = next;
    }
    release(to);
  }
  void click(Vec2 at) {
    press(at);
    release(at);
    steps(1);
  }
  static void key(EventType type, int code) {
    Event e;
    e.type = type;
    e.keycode = code;
    send(e);
  }

  // An editor object of w x h centred at `at` (world), a child of `parent` (the level).
  static Node* object(Node& parent, Vec2 at, double w = 64, double h = 64,
                      const std::string& name = {}) {
    auto n = createEmptyObject();
    n->setName(name);
    n->gameObject()->get<EventReceiver>()->setBox(-w / 2, -h / 2, w, h);
    n->setPosition(at);
    return parent.addChild(std::move(n));
  }
  // The selection frames hanging under `node` (live ones only).
  static int framesUnder(const Node& node) {
    int n = 0;
    for (const auto& c : node.children())
      if (c->gameObject() && c->gameObject()->find(EDITOR_HANDLER_TYPE)) ++n;
    return n;
  }

  KeyHandlerToken titleKeys;
  std::vector<int> titleSaw;
  int titleEnters = 0, titleExits = 0;
};

}  // namespace quop::testing
