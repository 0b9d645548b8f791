#include "engine/scene/platform.h"

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/director.h"
#include "engine/scene/keys.h"

namespace quop {

Platform& platform() {
  static Platform p;
  return p;
}

namespace {

// Atlas pages and decode buffers are large and come and go with every screen. The C library
// would otherwise raise its threshold for mapping blocks of their own after the first of them
// is freed, and later pages would be cut from the heap, whose holes the process keeps: its
// resident memory would grow with every screen and level played. A fixed threshold keeps every
// large block a mapping of its own, given back to the system when it is freed.
void keepLargeBlocksReturnable() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

bool Platform::init(const PlatformOptions& options) {
  if (!initialised_) {
    keepLargeBlocksReturnable();
    if (!al_init()) {
      logError("Platform: Allegro failed to start");
      return false;
    }
    al_init_primitives_addon();
    al_init_image_addon();
    al_init_font_addon();
    al_init_ttf_addon();
    initialised_ = true;
  }
  if (options.headless) {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    memoryTarget_ = al_create_bitmap(options.width, options.height);
    al_set_target_bitmap(memoryTarget_);
    return true;
  }
  int flags = ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE;
  if (options.fullscreen) flags = ALLEGRO_FULLSCREEN_WINDOW;
  al_set_new_display_flags(flags);
  al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
  display_ = al_create_display(options.width, options.height);
  if (!display_) {
    logError("Platform: no display could be opened");
    return false;
  }
  fullscreen_ = options.fullscreen;
  al_set_window_title(display_, options.title.c_str());
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  queue_ = al_create_event_queue();
  al_register_event_source(queue_, al_get_display_event_source(display_));
  if (al_install_keyboard()) al_register_event_source(queue_, al_get_keyboard_event_source());
  if (al_install_mouse()) al_register_event_source(queue_, al_get_mouse_event_source());
  if (al_install_touch_input()) al_register_event_source(queue_, al_get_touch_input_event_source());
  if (al_install_joystick()) {
    al_register_event_source(queue_, al_get_joystick_event_source());
    learnPadLayout();
  }
  return true;
}

void Platform::shutdown() {
  if (queue_) al_destroy_event_queue(queue_);
  queue_ = nullptr;
  if (memoryTarget_) al_destroy_bitmap(memoryTarget_);
  memoryTarget_ = nullptr;
  if (display_) al_destroy_display(display_);
  display_ = nullptr;
}

ALLEGRO_BITMAP* Platform::target() const {
  return display_ ? al_get_backbuffer(display_) : memoryTarget_;
}

bool Platform::pumpEvents() {
  if (!queue_) return !closed_;
  ALLEGRO_EVENT ev;
  while (al_get_next_event(queue_, &ev)) {
    if (ev.type == ALLEGRO_EVENT_DISPLAY_CLOSE) closed_ = true;
    if (ev.type == ALLEGRO_EVENT_DISPLAY_RESIZE) al_acknowledge_resize(display_);
    if (ev.type == ALLEGRO_EVENT_JOYSTICK_CONFIGURATION) {
      al_reconfigure_joysticks();
      learnPadLayout();
    }
    for (const Event& e : translateEvent(ev))
      if (!(eventFilter && eventFilter(e))) director().postEvent(e);
  }
  return !closed_;
}

void Platform::flip() {
  if (display_) al_flip_display();
}

bool Platform::saveScreenshot(const std::filesystem::path& file) {
  ALLEGRO_BITMAP* t = target();
  if (!t) return false;
  if (!al_save_bitmap(file.string().c_str(), t)) {
    logError("Platform: cannot write the screenshot ", file.string());
    return false;
  }
  return true;
}

void Platform::setMouseCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (!display_) return;
  if (visible)
    al_show_mouse_cursor(display_);
  else
    al_hide_mouse_cursor(display_);
}

bool Platform::setFullscreen(bool on) {
  if (!display_) return false;
  if (!al_set_display_flag(display_, ALLEGRO_FULLSCREEN_WINDOW, on)) return false;
  fullscreen_ = on;
  return true;
}

double Platform::now() const { return al_get_time(); }

void Platform::rest(double seconds) const {
  if (seconds > 0) al_rest(seconds);
}

namespace {
// The two key lists are enums of their own: compared as numbers.
constexpr bool sameCode(int ours, int allegros) { return ours == allegros; }
static_assert(sameCode(KEY_A, ALLEGRO_KEY_A) &&
              sameCode(KEY_Z, ALLEGRO_KEY_Z) &&
              sameCode(KEY_0, ALLEGRO_KEY_0) &&
              sameCode(KEY_9, ALLEGRO_KEY_9) &&
              sameCode(KEY_PAD_0, ALLEGRO_KEY_PAD_0) &&
              sameCode(KEY_PAD_9, ALLEGRO_KEY_PAD_9) &&
              sameCode(KEY_F1, ALLEGRO_KEY_F1) &&
              sameCode(KEY_F11, ALLEGRO_KEY_F11) &&
              sameCode(KEY_F12, ALLEGRO_KEY_F12) &&
              sameCode(KEY_ESCAPE, ALLEGRO_KEY_ESCAPE) &&
              sameCode(KEY_MINUS, ALLEGRO_KEY_MINUS) &&
              sameCode(KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE) &&
              sameCode(KEY_TAB, ALLEGRO_KEY_TAB) &&
              sameCode(KEY_ENTER, ALLEGRO_KEY_ENTER) &&
              sameCode(KEY_SPACE, ALLEGRO_KEY_SPACE) &&
              sameCode(KEY_DELETE, ALLEGRO_KEY_DELETE) &&
              sameCode(KEY_LEFT, ALLEGRO_KEY_LEFT) &&
              sameCode(KEY_RIGHT, ALLEGRO_KEY_RIGHT) &&
              sameCode(KEY_UP, ALLEGRO_KEY_UP) &&
              sameCode(KEY_DOWN, ALLEGRO_KEY_DOWN) &&
              sameCode(KEY_PAD_ENTER, ALLEGRO_KEY_PAD_ENTER) &&
              sameCode(KEY_LSHIFT, ALLEGRO_KEY_LSHIFT) &&
              sameCode(KEY_RSHIFT, ALLEGRO_KEY_RSHIFT) &&
              sameCode(KEY_LCTRL, ALLEGRO_KEY_LCTRL) &&
              sameCode(KEY_RCTRL, ALLEGRO_KEY_RCTRL) &&
              sameCode(KEY_ALT, ALLEGRO_KEY_ALT) &&
              sameCode(KEY_ALTGR, ALLEGRO_KEY_ALTGR),
              "engine key codes are Allegro's");

// How each stick axis of a pad is read, and which way it is held (-1, 0, 1), so that a held
// direction presses once; cleared by the engine's reset.
struct PadState {
  PadAxisRole role[8][3];
  int triggerKey[8][3] = {};
  int held[8][3] = {};
  PadState() {
    for (auto& stick : role)
      stick[0] = stick[1] = PadAxisRole::Direction, stick[2] = PadAxisRole::Ignored;
  }
};
PadState& padState() {
  static PadState state;
  static const bool hooked = (addResetHook("platform.axes", [] { state = PadState{}; }), true);
  (void)hooked;
  return state;
}

// The usual order of a pad's buttons on Linux: the four face buttons (south, east, then the
// west and north ones), the shoulders, then the triggers where they are buttons.
int padKeyForButton(int button) {
  static const int kMap[] = {OUYA_KEY_O,  OUYA_KEY_A,  OUYA_KEY_U,  OUYA_KEY_Y,
                             OUYA_KEY_L1, OUYA_KEY_R1, OUYA_KEY_L2, OUYA_KEY_R2};
  return button >= 0 && button < 8 ? kMap[button] : 0;
}

// A stick or trigger axis as keys: a press past half way, a release back inside it; a flip
// straight across releases one direction and presses the other.
std::vector<Event> translateAxis(const ALLEGRO_EVENT& ev) {
  Event e;
  e.timestamp = ev.any.timestamp;
  e.stick = ev.joystick.stick;
  e.axis = ev.joystick.axis;
  e.pos = ev.joystick.pos;
  e.type = EventType::JoystickAxis;
  if (e.stick < 0 || e.stick >= 8 || e.axis < 0 || e.axis >= 3) return {e};
  PadState& pad = padState();
  PadAxisRole role = pad.role[e.stick][e.axis];
  if (role == PadAxisRole::Ignored) return {e};
  int& state = pad.held[e.stick][e.axis];
  int now = role == PadAxisRole::Trigger ? (e.pos > 0 ? 1 : 0)
            : e.pos > 0.5                ? 1
            : e.pos < -0.5               ? -1
                                         : 0;
  auto keyFor = [&](int dir) -> int {
    if (role == PadAxisRole::Trigger) return pad.triggerKey[e.stick][e.axis];
    if (e.axis == 0) return dir > 0 ? OUYA_KEY_RIGHT : OUYA_KEY_LEFT;
    return dir > 0 ? OUYA_KEY_DOWN : OUYA_KEY_UP;
  };
  std::vector<Event> out;
  if (state != 0 && now != state) {
    e.type = EventType::KeyUp;
    e.keycode = keyFor(state);
    out.push_back(e);
  }
  if (now != 0 && now != state) {
    e.type = EventType::KeyDown;
    e.keycode = keyFor(now);
    out.push_back(e);
  }
  state = now;
  return out;
}
}  // namespace

void setPadAxisRole(int stick, int axis, PadAxisRole role, int triggerKey) {
  if (stick < 0 || stick >= 8 || axis < 0 || axis >= 3) return;
  PadState& pad = padState();
  pad.role[stick][axis] = role;
  pad.triggerKey[stick][axis] = role == PadAxisRole::Trigger ? triggerKey : 0;
  pad.held[stick][axis] = 0;
}

void learnPadLayout() {
  if (!al_is_joystick_installed()) return;
  padState() = PadState{};
  // Read from the pads at rest: an analogue axis that rests at its far negative end is a
  // trigger (the first one L2, the next R2); the first stick and digital sticks (the d-pad)
  // steer; the other sticks are left alone.
  int triggers = 0;
  for (int j = 0; j < al_get_num_joysticks(); ++j) {
    ALLEGRO_JOYSTICK* joy = al_get_joystick(j);
    if (!joy) continue;
    ALLEGRO_JOYSTICK_STATE rest;
    al_get_joystick_state(joy, &rest);
    for (int s = 0; s < std::min(al_get_joystick_num_sticks(joy), 8); ++s) {
      bool steers = s == 0 || (al_get_joystick_stick_flags(joy, s) & ALLEGRO_JOYFLAG_DIGITAL);
      for (int a = 0; a < std::min(al_get_joystick_num_axes(joy, s), 3); ++a) {
        if (rest.stick[s].axis[a] <= -0.9f) {
          setPadAxisRole(s, a, PadAxisRole::Trigger, triggers++ % 2 ? OUYA_KEY_R2 : OUYA_KEY_L2);
        } else {
          setPadAxisRole(s, a, steers && a < 2 ? PadAxisRole::Direction : PadAxisRole::Ignored);
        }
      }
    }
  }
}

std::vector<Event> translateEvent(const ALLEGRO_EVENT& ev) {
  Event e;
  e.timestamp = ev.any.timestamp;
  switch (ev.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
      e.type = ev.type == ALLEGRO_EVENT_KEY_DOWN ? EventType::KeyDown : EventType::KeyUp;
      e.keycode = ev.keyboard.keycode;
      e.modifiers = ev.keyboard.modifiers;
      return {e};
    case ALLEGRO_EVENT_KEY_CHAR:
      e.type = EventType::KeyChar;
      e.keycode = ev.keyboard.keycode;
      e.unicode = ev.keyboard.unichar;
      e.modifiers = ev.keyboard.modifiers;
      e.repeat = ev.keyboard.repeat;
      return {e};
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_WARPED:
      e.type = EventType::MouseAxes;
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      e.type = EventType::MouseButtonDown;
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      e.type = EventType::MouseButtonUp;
      break;
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
      e.type = EventType::MouseEnterDisplay;
      break;
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
      e.type = EventType::MouseLeaveDisplay;
      break;
    case ALLEGRO_EVENT_TOUCH_BEGIN:
    case ALLEGRO_EVENT_TOUCH_END:
    case ALLEGRO_EVENT_TOUCH_MOVE:
    case ALLEGRO_EVENT_TOUCH_CANCEL:
      e.type = ev.type == ALLEGRO_EVENT_TOUCH_BEGIN  ? EventType::TouchBegin
               : ev.type == ALLEGRO_EVENT_TOUCH_END  ? EventType::TouchEnd
               : ev.type == ALLEGRO_EVENT_TOUCH_MOVE ? EventType::TouchMove
                                                     : EventType::TouchCancel;
      e.touchId = ev.touch.id;
      e.x = ev.touch.x;
      e.y = ev.touch.y;
      e.dx = ev.touch.dx;
      e.dy = ev.touch.dy;
      return {e};
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
      // Controller buttons become the key codes the UI's key handlers know.
      e.type =
          ev.type == ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN ? EventType::KeyDown : EventType::KeyUp;
      e.keycode = padKeyForButton(ev.joystick.button);
      if (!e.keycode) return {};
      return {e};
    case ALLEGRO_EVENT_JOYSTICK_AXIS:
      return translateAxis(ev);
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      e.type = EventType::DisplaySwitchOut;
      return {e};
    case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
      e.type = EventType::DisplaySwitchIn;
      return {e};
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      e.type = EventType::DisplayClose;
      return {e};
    default:
      return {};
  }
  e.x = ev.mouse.x;
  e.y = ev.mouse.y;
  e.dx = ev.mouse.dx;
  e.dy = ev.mouse.dy;
  e.dz = ev.mouse.dz;
  e.button = static_cast<int>(ev.mouse.button);
  ALLEGRO_MOUSE_STATE st;
  al_get_mouse_state(&st);
  e.buttons = st.buttons & 7;
  return {e};
}

}  // namespace quop
