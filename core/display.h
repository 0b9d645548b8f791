// The display class, bitmap folder, screen size, language and design screen, decided once
// from the device queries at start-up; and UDIM, which places UI at fractions of the screen.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace quop {

class Device;

// Everything decided at start-up from the device; read-only afterwards.
struct DisplayConstants {
  int DISPLAY_RES = 1;  // RES_NORMAL
  std::string BITMAP_FOLDER = "data/gfx/";
  int SCREEN_WIDTH = 1024;
  int SCREEN_HEIGHT = 768;
  int GAME_LOWER_BOUNDARY = 768;  // equal to SCREEN_HEIGHT
  bool ISLEVELMAPPING = false;
  int FAKE_SCREEN_WIDTH = 1024;  // design screen of the HUD
  int FAKE_SCREEN_HEIGHT = 768;
  std::string CURRENT_LANGUAGE = "en";
  bool PUBLISHER_MASTER = false;
  std::string QUOP_VERSION = "1.0.0";
};

// Device queries read, beyond Device's own: "oldHandheld" (a handheld older than the
// 4th generation), "tallPhone", "desktopEmulation", "bitmapHeight" (default 768),
// "hudAspect" (default screen width over height), "levelMapping", "bundleId".
DisplayConstants chooseDisplayConstants(const Device& device);

// Decides the constants now from device(), logs them, and hands the bitmap folder and the
// level-mapping mode to the engine's resources and display metrics.
void initDisplayConstants();
// The constants decided at start-up (decided from device() on first use when nobody did).
const DisplayConstants& displayConstants();

// True for the two language tags that select the Chinese texts.
bool isChineseLanguage(const std::string& language);

// fx x FAKE_SCREEN_WIDTH and fy x FAKE_SCREEN_HEIGHT; in level-mapping mode fractions of
// the display itself.
Vec2 UDIM(double fx, double fy);

}  // namespace quop
