// The particle texture chooser: a screen pushed over the editor with one row of six particle
// textures; a click on one hands its image file to the caller and closes the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/chooser_screen.h"

namespace quop {

class AnimationWidget;
class Button;

using BitmapSelectCallback = std::function<void(const std::string& file)>;

// Pushes the chooser's scene over the editor's; `selectCallback` replaces the one of any
// earlier opening and is called once with the chosen image file ("particle/snow.png").
void openBitmapSelection(BitmapSelectCallback selectCallback);

inline constexpr int BITMAP_CHOOSER_ENTRY_COUNT = 6;
// The entry in the centre slot (from 1); kept from one opening to the next.
int bitmapChooserThumbnailIndex();
// Entry k's thumbnail description and the image file it hands on; empty where there is none.
std::string bitmapChooserThumbnail(int k);
std::string bitmapChooserFile(int k);

struct BitmapChooserWidgets : ChooserButtons {
  std::shared_ptr<AnimationWidget> leftThumb, centerThumb, rightThumb;
};
// The chooser's widgets while it is on screen; empty otherwise.
const BitmapChooserWidgets& bitmapChooserWidgets();

}  // namespace quop
