// The Allegro side of the engine: start-up of Allegro and its add-ons, the window (or a
// memory target when headless), translation of Allegro events into engine events.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/event.h"

struct ALLEGRO_BITMAP;
struct ALLEGRO_DISPLAY;
struct ALLEGRO_EVENT_QUEUE;
union ALLEGRO_EVENT;

namespace quop {

struct PlatformOptions {
  bool headless = false;
  bool fullscreen = false;
  int width = 1024;
  int height = 768;
  std::string title = "quop";
};

class Platform {
 public:
  // Starts Allegro; opens a window unless headless. Returns false when a window was asked
  // for and none could be opened (no display): the caller decides what follows.
  bool init(const PlatformOptions& options);
  void shutdown();
  bool initialised() const { return initialised_; }
  bool headless() const { return display_ == nullptr; }

  // What the game draws onto: the window's back buffer, or a memory bitmap when headless.
  ALLEGRO_BITMAP* target() const;
  // Moves pending window events into the director's queue. False once the window was closed.
  bool pumpEvents();
  void flip();
  bool saveScreenshot(const std::filesystem::path& file);
  bool isFullscreen() const { return fullscreen_; }
  // Switches the window between full screen and windowed; false when the switch failed.
  bool setFullscreen(bool on);
  // Shows or hides the system's mouse pointer over the window; the wish is kept without one.
  void setMouseCursorVisible(bool visible);
  bool mouseCursorVisible() const { return cursorVisible_; }
  // Seconds from Allegro's clock (only the main loop reads it).
  double now() const;
  // Sleeps the thread (the main loop, when it is ahead of the clock).
  void rest(double seconds) const;

  // Sees every window event before the game does; answering true keeps the event from the
  // game (the program's own keys, such as the display-mode switch).
  std::function<bool(const Event&)> eventFilter;

 private:
  ALLEGRO_DISPLAY* display_ = nullptr;
  ALLEGRO_EVENT_QUEUE* queue_ = nullptr;
  ALLEGRO_BITMAP* memoryTarget_ = nullptr;
  bool initialised_ = false;
  bool fullscreen_ = false;
  bool cursorVisible_ = true;
  bool closed_ = false;
};

Platform& platform();

// Allegro event to engine events: none for events the game does not use, two when a pad's
// axis flips straight across (the release of one direction, the press of the other). A pad's
// buttons and axes become key presses and releases with the OUYA_KEY_* codes
// (engine/scene/event.h): buttons 0 to 7 are O, A, U, Y, L1, R1, L2, R2 (the order of a
// pad's buttons on Linux); the steering axes give the arrows' codes, trigger axes L2 and R2.
std::vector<Event> translateEvent(const ALLEGRO_EVENT& e);

// How a pad's stick axis is read.
enum class PadAxisRole { Direction, Trigger, Ignored };
// Until the pads are learnt, axes 0 and 1 of every stick steer.
void setPadAxisRole(int stick, int axis, PadAxisRole role, int triggerKey = 0);
// Learns the roles from the pads connected now, at rest (at start-up and when pads come and
// go): the first stick and the d-pad steer, an axis resting at its far negative end is a
// trigger (L2 the first, R2 the next), other axes give no keys.
void learnPadLayout();

}  // namespace quop
