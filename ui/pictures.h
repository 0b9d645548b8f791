// How widgets find their pictures: descriptions relative to the UI folder, frames by name.
#pragma once

#include <string>
#include <string_view>

namespace quop {

class BitmapSource;
class EventReceiver;
class Sprite;

// The description file of a widget picture: UI_FOLDER + name.
std::string uiDescription(const std::string& descFile);
// Shows the named frame. A description that could not be loaded shows its placeholder for
// every name, so that the widget still has a size and still clicks. False when the frame is
// absent (the sprite then shows nothing).
bool showWidgetFrame(BitmapSource& source, std::string_view frame);
// A button's look for `enabled`: `enabledFrame` at full alpha, else the "disabled" frame, or
// nothing shown when the picture has none. Either may be missing: then nothing changes.
void showButtonLook(Sprite* sprite, BitmapSource* source, bool enabled, const char* enabledFrame);

}  // namespace quop
