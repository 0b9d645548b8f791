// The object palette: a screen pushed over the editor from which a new object is picked, on
// four pages of thumbnails (plain objects, prefabs, backdrop art, foreground art). A pick
// puts the object into the level, selects it, and leaves the editor placing it.
#pragma once

#include <memory>
#include <string>

#include "editor/chooser_screen.h"

namespace quop {

class AnimationWidget;
class Button;
class Label;
class Node;

inline constexpr int PALETTE_PAGE_COUNT = 4;

// Pushes the palette's scene over the editor's.
void openObjectSelection();

// The page shown (1 to 4) and the entry in the centre slot (from 1); kept from one opening
// to the next.
int palettePageIndex();
int paletteThumbnailIndex();
// A page's caption and its number of entries.
std::string palettePageCaption(int page);
int paletteEntryCount(int page);
// The thumbnail of entry k of a page; empty where there is none.
std::string paletteThumbnail(int page, int k);
// The object that entry k of a page makes, or null (with a log line) when it cannot be made
// (a prefab that cannot be read).
std::unique_ptr<Node> createPaletteObject(int page, int k);

struct PaletteWidgets : ChooserButtons {
  std::shared_ptr<AnimationWidget> leftThumb, centerThumb, rightThumb;
  std::shared_ptr<Label> caption;
};
// The palette's widgets while it is on screen; empty otherwise.
const PaletteWidgets& paletteWidgets();

}  // namespace quop
