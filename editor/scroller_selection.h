// The backdrop chooser: a scene pushed over the editor that shows three thumbnails of the
// backdrop catalogue at a time, two arrows and an exit button. A thumbnail's click replaces
// the backdrops of the level beneath by the one it stands for (thumbnail 1: none) and goes
// back to the editor.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace quop {

class AnimationWidget;
class Button;

inline constexpr int THUMBNAIL_COUNT = 12;
// Thumbnail 1 stands for no backdrop, thumbnail k for catalogue entry k - 1.
const std::array<const char*, THUMBNAIL_COUNT>& thumbnailList();

// Pushes the chooser's scene over the current one.
void openScrollerSelection();
// The chooser starts afresh: the centre thumbnail back to 1 (the editor's Scroller button
// does this before each opening).
void reloadScrollerSelection();
// The thumbnail in the centre, 1 to 12.
int scrollerThumbnailIndex();
// Pops the chooser, sets STATE_FREE, removes the backdrops that are direct children of the
// scene the pop uncovers and, for a thumbnail above 1, adds catalogue entry thumbnail - 1.
void changeScroller(int thumbnail);

// The chooser's widgets while its scene is entered; null otherwise.
struct ScrollerSelectionWidgets {
  std::shared_ptr<Button> leftButton, rightButton, exitButton;
  std::shared_ptr<AnimationWidget> leftThumb, centerThumb, rightThumb;
};
const ScrollerSelectionWidgets& scrollerSelectionWidgets();

}  // namespace quop
