// Keyboard key codes as engine events carry them: Allegro's own numbers, so that a key event
// from the window and one a test or a script posts mean the same key.
#pragma once

namespace quop {

enum : int {
  KEY_A = 1,  // KEY_A + n is the n-th letter, up to KEY_Z
  KEY_Z = 26,
  KEY_0 = 27,  // KEY_0 + n is the digit n on the top row, up to KEY_9
  KEY_9 = 36,
  KEY_PAD_0 = 37,
  KEY_PAD_9 = 46,
  KEY_F1 = 47,
  KEY_F11 = 57,
  KEY_F12 = 58,
  KEY_ESCAPE = 59,
  KEY_MINUS = 61,
  KEY_BACKSPACE = 63,
  KEY_TAB = 64,
  KEY_ENTER = 67,
  KEY_SPACE = 75,
  KEY_DELETE = 77,
  KEY_LEFT = 82,
  KEY_RIGHT = 83,
  KEY_UP = 84,
  KEY_DOWN = 85,
  KEY_PAD_ENTER = 91,
  KEY_LSHIFT = 215,
  KEY_RSHIFT = 216,
  KEY_LCTRL = 217,
  KEY_RCTRL = 218,
  KEY_ALT = 219,
  KEY_ALTGR = 220,
};

}  // namespace quop
