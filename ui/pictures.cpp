/*
 * Builds description paths and picks the frame a widget shows; showButtonLook goes through
 * showWidgetFrame, so button looks share its placeholder fallback to frame 0.
 */
#include "ui/pictures.h"

#include "core/constants.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"

namespace quop {

std::string uiDescription(const std::string& descFile) { return std::string(UI_FOLDER) + descFile; }

bool showWidgetFrame(BitmapSource& source, std::string_view frame) {
  if (source.isPlaceholder()) return source.showFrame(0);
  return source.showFrame(frame);
}

void showButtonLook(Sprite* sprite, BitmapSource* source, bool enabled, const char* enabledFrame) {
  if (!sprite || !source) return;
  if (enabled) {
    showWidgetFrame(*source, enabledFrame);
    // Undoes the alpha 0 left by disabling a picture that has no "disabled" frame.
    sprite->setAlpha(1);
  } else if (source->hasFrame("disabled")) {
    showWidgetFrame(*source, "disabled");
  } else {
    sprite->setAlpha(0);
  }
}

}  // namespace quop
