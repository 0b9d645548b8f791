// Input events as the engine hands them to receivers and to the game's router, and the
// event-receiver component that lets a node take pointer and key events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/value.h"

namespace quop {

// Event type numbers follow Allegro's, so that the game can compare them with the names
// it knows (ALLEGRO_EVENT_KEY_DOWN ...).
enum class EventType : int {
  None = 0,
  JoystickAxis = 1,
  JoystickButtonDown = 2,
  JoystickButtonUp = 3,
  KeyDown = 10,
  KeyChar = 11,
  KeyUp = 12,
  MouseAxes = 20,
  MouseButtonDown = 21,
  MouseButtonUp = 22,
  MouseEnterDisplay = 23,
  MouseLeaveDisplay = 24,
  TouchBegin = 50,
  TouchEnd = 51,
  TouchMove = 52,
  TouchCancel = 53,
  DisplayClose = 42,
  DisplaySwitchIn = 46,
  DisplaySwitchOut = 47,
};

// Held-button mask of mouse events.
enum : int { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// Key codes of the game pad, as the UI's key handlers test them beside the keyboard's. The
// d-pad and the stick give the arrow keys' own codes; the buttons lie above every keyboard
// code a desktop produces.
enum : int {
  OUYA_KEY_UP = 84,
  OUYA_KEY_DOWN = 85,
  OUYA_KEY_LEFT = 82,
  OUYA_KEY_RIGHT = 83,
  OUYA_KEY_O = 120,  // the south button: confirm
  OUYA_KEY_A = 121,  // the east button: back
  OUYA_KEY_U = 122,  // the west button
  OUYA_KEY_Y = 123,  // the north button
  OUYA_KEY_L1 = 124,
  OUYA_KEY_R1 = 125,
  OUYA_KEY_L2 = 126,
  OUYA_KEY_R2 = 127,
};

struct Event {
  EventType type = EventType::None;
  // Keyboard (and controller keys): key code, Unicode character, modifier flags, repeat.
  int keycode = 0;
  int unicode = 0;
  unsigned modifiers = 0;
  bool repeat = false;
  // Mouse: button number (1 left, 2 right, 3 middle), position, motion, wheel, held mask.
  int button = 0;
  double x = 0, y = 0;
  double dx = 0, dy = 0, dz = 0;
  int buttons = 0;
  // Touch identity; joystick stick, axis and position.
  int touchId = 0;
  int stick = 0, axis = 0;
  double pos = 0;
  // Set on a release handed to a receiver that does not lie under it (the press's taker).
  bool away = false;
  // When it happened, in seconds on the platform's clock; 0 for events made by code.
  double timestamp = 0;

  bool isPress() const {
    return type == EventType::KeyDown || type == EventType::MouseButtonDown ||
           type == EventType::TouchBegin;
  }
  bool isRelease() const {
    return type == EventType::KeyUp || type == EventType::MouseButtonUp ||
           type == EventType::TouchEnd;
  }
  bool isPointer() const {
    return type == EventType::MouseAxes || type == EventType::MouseButtonDown ||
           type == EventType::MouseButtonUp || type == EventType::TouchBegin ||
           type == EventType::TouchEnd || type == EventType::TouchMove ||
           type == EventType::TouchCancel;
  }
  bool isKey() const {
    return type == EventType::KeyDown || type == EventType::KeyUp || type == EventType::KeyChar;
  }
};

// An event inside a Value, for handlers that are registered functions.
class EventValue : public Instance {
 public:
  explicit EventValue(const Event& e) : event(e) {}
  const ClassInfo& classInfo() const override;
  Event event;
};
// The event held by a value, or null.
const Event* eventOf(const Value& v);

// The event receiver: a box in node-local space and its handlers. Each handler is either a
// registered function (stored with the level; called with (component, event)) or a native
// function (set by code, never stored).
class EventReceiver : public Component {
 public:
  static constexpr int TYPE = GC_EVENT_RECEIVER_TYPE;
  EventReceiver();
  ~EventReceiver() override;
  // Every receiver alive, in no particular order: a key finds its takers among them instead
  // of walking every node of the trees.
  static const std::vector<EventReceiver*>& alive();

  // Box from (x, y) to (x + width, y + height) in the node's space.
  double x = 0, y = 0, width = 0, height = 0;
  void setBox(double bx, double by, double w, double h) {
    x = bx;
    y = by;
    width = w;
    height = h;
  }
  bool contains(double lx, double ly) const {
    return lx >= x && ly >= y && lx < x + width && ly < y + height;
  }

  using MouseFn = std::function<bool(EventReceiver&, const Event&)>;
  using PlainFn = std::function<void(EventReceiver&)>;

  // Stored handlers (registered functions).
  const Function* mouseHandler = nullptr;
  const Function* lostFocusHandler = nullptr;
  const Function* hittestHandler = nullptr;
  const Function* mouseEnterHandler = nullptr;
  const Function* mouseLeaveHandler = nullptr;
  const Function* keyHandler = nullptr;
  // Native handlers, tried after the stored one of the same slot.
  MouseFn onMouse, onKey, onMouseEnter, onMouseLeave;
  PlainFn onLostFocus, onHittest;
  // Takes keyboard events whatever the pointer position (the key-handler stack's receiver).
  bool wantsKeys = false;
  // Also gets the release of a press it was offered when the release lands away from its
  // box, before the receivers under the pointer (a widget ends a press dragged off it).
  bool releaseAway = false;
  // While it is the current input node (the director's focus), it is offered pointer events
  // before the other receivers: presses over its box before the others of its layer, motion
  // and releases wherever they land (a drag that leaves its box stays with it).
  bool leadsWhileFocused = false;
  // While set, the box is drawn as an outline (the editor's hover highlight).
  bool outline = false;
  void render(RenderContext& ctx) override;

  bool handleMouse(const Event& e);
  bool handleKey(const Event& e);
  void handleEnter(const Event& e);
  void handleLeave(const Event& e);
  void handleLostFocus();
  void handleHittest();
};

}  // namespace quop
