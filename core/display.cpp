/*
 * Turns the device's answers into one DisplayConstants value and keeps it. chooseDisplayConstants
 * works only from the Device it is given; initDisplayConstants logs the result, passes the bitmap
 * folder and mapping mode to the engine, and stores it. displayConstants runs that step on first
 * use, so UDIM needs no set-up call before it.
 */
#include "core/display.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/resources.h"
#include "engine/services/device.h"

// The publisher's bundle identifiers of the game, comma separated: a build setting
// (-DQUOP_PUBLISHER_BUNDLE_IDS=\"id1,id2\").
#ifndef QUOP_PUBLISHER_BUNDLE_IDS
#define QUOP_PUBLISHER_BUNDLE_IDS ""
#endif

namespace quop {
namespace {

// An absolute difference: 1366 x 768 is 1.7786, within 0.0009 of 16/9, and matches; 1360 x 768 is
// 1.7708 and does not.
constexpr double kAspectTolerance = 0.001;

bool aspectIs(double aspect, double dar) { return std::fabs(aspect - dar) <= kAspectTolerance; }

const char* folderForBitmapHeight(int height) {
  switch (height) {
    case BITMAP_HEIGHT_2048_1536:
      return "data/gfx_2048/";
    case BITMAP_HEIGHT_1024_768:
      return "data/gfx/";
    case BITMAP_HEIGHT_960_640:
      return "data/gfx_960/";
    case BITMAP_HEIGHT_480_320:
      return "data/gfx_480/";
    default:
      return nullptr;
  }
}

// Asks the folder switch itself, so a height added there counts as a bitmap set here too.
bool isBitmapSetHeight(int height) { return folderForBitmapHeight(height) != nullptr; }

// The folder by the bitmap-set height, the class by the HUD aspect and that height; a
// height or a pair the tables do not know leaves what was decided before.
void applyBitmapSetRule(int bitmapHeight, double aspect, DisplayConstants& out) {
  // Folder and class are decided separately: height 640 at 4:3 selects data/gfx_960/ but matches
  // no class below, so DISPLAY_RES keeps its earlier value.
  if (const char* folder = folderForBitmapHeight(bitmapHeight)) out.BITMAP_FOLDER = folder;
  const bool tall = bitmapHeight == 768 || bitmapHeight == 1536;
  if (aspectIs(aspect, DAR_1) && bitmapHeight == 768)
    out.DISPLAY_RES = RES_NORMAL;
  else if (aspectIs(aspect, DAR_1) && bitmapHeight == 1536)
    out.DISPLAY_RES = RES_NORMAL_2048;
  else if (aspectIs(aspect, DAR_2) && bitmapHeight == 640)
    out.DISPLAY_RES = RES_IPHONE_960;
  else if (aspectIs(aspect, DAR_2) && bitmapHeight == 320)
    out.DISPLAY_RES = RES_IPHONE_480;
  else if (aspectIs(aspect, DAR_3) && tall)
    out.DISPLAY_RES = RES_16_10_768_1536;
  else if (aspectIs(aspect, DAR_4) && tall)
    out.DISPLAY_RES = RES_16_9_768_1536;
}

// Tablets are settled first, so the two handheld flags count only for other devices. Low density
// outranks "tallPhone": such a phone still gets the 480 set. Every branch sets class and folder
// together.
void applyTouchTable(const Device& d, DisplayConstants& out) {
  const bool highDensity = d.isHighDensity();
  if (d.isTablet()) {
    out.DISPLAY_RES = highDensity ? RES_NORMAL_2048 : RES_NORMAL;
    out.BITMAP_FOLDER = highDensity ? "data/gfx_2048/" : "data/gfx/";
  } else if (d.flag("oldHandheld", false) || !highDensity) {
    out.DISPLAY_RES = RES_IPHONE_480;
    out.BITMAP_FOLDER = "data/gfx_480/";
  } else if (d.flag("tallPhone", false)) {
    out.DISPLAY_RES = RES_16_9_768_1536;
    out.BITMAP_FOLDER = "data/gfx/";
  } else {
    out.DISPLAY_RES = RES_IPHONE_960;
    out.BITMAP_FOLDER = "data/gfx_960/";
  }
}

bool isPublisherBundle(const std::string& id) {
  std::istringstream ids(QUOP_PUBLISHER_BUNDLE_IDS);
  // Entries are compared whole and not trimmed, so a space after a comma becomes part of the next
  // identifier. Empty entries are skipped, so an empty id never matches.
  for (std::string one; std::getline(ids, one, ',');)
    if (!one.empty() && one == id) return true;
  return false;
}

// The HUD's aspect ratio; a value that is not a positive number falls back to the screen's.
double hudAspect(const Device& d, int screenWidth, int screenHeight) {
  // Needs a height above 0, which the caller ensures by replacing unusable sizes first. Without
  // the cast, 1024 / 768 would be 1.
  const double screen = static_cast<double>(screenWidth) / screenHeight;
  double aspect = d.number("hudAspect", screen);
  // The finite test is needed for NaN, which would pass the comparison with 0.
  if (!std::isfinite(aspect) || aspect <= 0) {
    logWarning("Display: the HUD aspect ", aspect, " is not usable; the screen's ", screen,
               " is used");
    aspect = screen;
  }
  return aspect;
}

struct State {
  // Empty means not decided yet, which default values could not tell apart from a real decision.
  std::optional<DisplayConstants> chosen;
};

State& state() { return resettableState<State>("core.display"); }

}  // namespace

bool isChineseLanguage(const std::string& language) {
  return language == "zh-Hans" || language == "zh-Hant";
}

DisplayConstants chooseDisplayConstants(const Device& d) {
  DisplayConstants c;
  c.SCREEN_WIDTH = d.screenWidth();
  c.SCREEN_HEIGHT = d.screenHeight();
  // One bad dimension replaces both, so the aspect ratio comes from a matching pair.
  if (c.SCREEN_WIDTH <= 0 || c.SCREEN_HEIGHT <= 0) {
    logWarning("Display: the screen size ", c.SCREEN_WIDTH, "x", c.SCREEN_HEIGHT,
               " is not usable; 1024x768 is used");
    c.SCREEN_WIDTH = 1024;
    c.SCREEN_HEIGHT = 768;
  }
  c.GAME_LOWER_BOUNDARY = c.SCREEN_HEIGHT;
  c.ISLEVELMAPPING = d.flag("levelMapping", false);

  const double bitmapHeightQuery = d.number("bitmapHeight", BITMAP_HEIGHT_1024_768);
  // Converting a double outside int's range is undefined, so such an answer becomes 0, a height no
  // bitmap set has. Fractions are cut: 768.9 counts as 768.
  const int bitmapHeight = std::isfinite(bitmapHeightQuery) && std::fabs(bitmapHeightQuery) < 1e9
                               ? static_cast<int>(bitmapHeightQuery)
                               : 0;
  const double aspect = hudAspect(d, c.SCREEN_WIDTH, c.SCREEN_HEIGHT);

  // On an Android touch device this choice is provisional: after the 480 class, a bitmap height of
  // 768 at 16:9 changes it to RES_16_9_768_1536 with data/gfx/.
  if (d.isTouchDevice()) {
    applyTouchTable(d, c);
  } else if (d.flag("desktopEmulation", false)) {
    c.DISPLAY_RES = RES_IPHONE_960;
    c.BITMAP_FOLDER = "data/gfx_960/";
  } else {
    applyBitmapSetRule(bitmapHeight, aspect, c);
  }
  // On Android the bitmap-set rule runs once more: where it decides, it wins.
  if (d.isAndroid()) applyBitmapSetRule(bitmapHeight, aspect, c);

  // The || binds before the ?:, so either condition alone forces English.
  c.CURRENT_LANGUAGE = ISFENMARKVERSION || d.isAndroid() ? "en" : d.language();
  if (auto bundle = d.query("bundleId")) c.PUBLISHER_MASTER = isPublisherBundle(*bundle);
  c.QUOP_VERSION = d.versionString();

  c.FAKE_SCREEN_WIDTH = c.SCREEN_WIDTH;
  c.FAKE_SCREEN_HEIGHT = c.SCREEN_HEIGHT;
  if (!c.ISLEVELMAPPING) {
    // Desktop example: 1920 x 1080 with bitmap height 768 gives a design screen of 1365 x 768,
    // from floor(768 x 16/9). An unknown height keeps the screen's own.
    if (isBitmapSetHeight(bitmapHeight)) c.FAKE_SCREEN_HEIGHT = bitmapHeight;
    // A hair of tolerance, so that 768 x 4/3 gives 1024 despite rounding.
    c.FAKE_SCREEN_WIDTH = static_cast<int>(std::floor(c.FAKE_SCREEN_HEIGHT * aspect + 1e-9));
  }
  return c;
}

void initDisplayConstants() {
  DisplayConstants c = chooseDisplayConstants(device());
  logInfo("ISLEVELMAPPING: ", c.ISLEVELMAPPING ? "true" : "false");
  logInfo("DISPLAY_RES: ", c.DISPLAY_RES);
  logInfo("BITMAP_FOLDER: ", c.BITMAP_FOLDER);
  logInfo("SCREEN_WIDTH: ", c.SCREEN_WIDTH, ", SCREEN_HEIGHT: ", c.SCREEN_HEIGHT);
  logInfo("FAKE_SCREEN_WIDTH: ", c.FAKE_SCREEN_WIDTH,
          ", FAKE_SCREEN_HEIGHT: ", c.FAKE_SCREEN_HEIGHT);
  // The engine's drawing follows the choice.
  resources().setBitmapFolder(c.BITMAP_FOLDER);
  displayMetrics().setLevelMapping(c.ISLEVELMAPPING);
  // Stored last: during the first decision, a displayConstants() call made before this line would
  // find nothing and start the decision over.
  state().chosen = std::move(c);
}

const DisplayConstants& displayConstants() {
  if (!state().chosen) initDisplayConstants();
  return *state().chosen;
}

// Results are not rounded: on a 1365 x 768 design screen, (0.5, 0.5) gives (682.5, 384).
Vec2 UDIM(double fx, double fy) {
  const DisplayConstants& c = displayConstants();
  if (c.ISLEVELMAPPING) return {fx * c.SCREEN_WIDTH, fy * c.SCREEN_HEIGHT};
  return {fx * c.FAKE_SCREEN_WIDTH, fy * c.FAKE_SCREEN_HEIGHT};
}

}  // namespace quop
