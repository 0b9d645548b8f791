#include "ui/pictures.h"

#include "core/constants.h"
#include "engine/gfx/bitmap_source.h"

namespace quop {

std::string uiDescription(const std::string& descFile) { return std::string(UI_FOLDER) + descFile; }

bool showWidgetFrame(BitmapSource& source, std::string_view frame) {
  if (source.isPlaceholder()) return source.showFrame(0);
  return source.showFrame(frame);
}

}  // namespace quop
