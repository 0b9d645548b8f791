// How widgets find their pictures: descriptions relative to the UI folder, frames by name.
#pragma once

#include <string>
#include <string_view>

namespace quop {

class BitmapSource;

// The description file of a widget picture: UI_FOLDER + name.
std::string uiDescription(const std::string& descFile);
// Shows the named frame. A description that could not be loaded shows its placeholder for
// every name, so that the widget still has a size and still clicks. False when the frame is
// absent (the sprite then shows nothing).
bool showWidgetFrame(BitmapSource& source, std::string_view frame);

}  // namespace quop
