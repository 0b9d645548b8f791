/*
 * Shows three neighbouring entries of one palette page and turns a click on one into a new,
 * selected object in the level. The arrow handlers change the page or entry index through showPage
 * and showEntry, which limit it and then call refresh to redraw the slots and caption. A thumbnail
 * click runs pick, which pops the scene, makes the object and adds it to the node the pop
 * returned. The indices outlive a visit, while the widgets are made on entry and purged on exit.
 */
#include "editor/object_palette.h"

#include <algorithm>
#include <functional>

#include "core/constants.h"
#include "core/module_state.h"
#include "editor/chooser_screen.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/palette_lists.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "level/editor_object.h"
#include "level/level_designer.h"
#include "persist/pluto_persist.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr double kRowY = 384;
// With offsets -1, 0 and 1 the slots stand at x = 312, 512 and 712.
constexpr double kSlotSpacing = 200;
constexpr double kThumbSize = 128;

struct State {
  // Both indices count from 1, and paletteOnExit leaves them alone, so the next opening shows the
  // same entry.
  int pageIndex = 1;
  int thumbnailIndex = 1;
  PaletteWidgets widgets;
  // Set by the first pick or EXIT: a second click in the same step's events would pop the
  // editor's scene as well.
  bool closing = false;
};
State& state() { return resettableState<State>("editor.objectPalette"); }

// Page k's thumbnails; a page's entry count is their number.
const std::vector<std::string>& thumbnails(int page) {
  // Static because the function returns a reference; a page outside 1 to 4 thus has a valid list
  // with no entries.
  static const std::vector<std::string> none;
  switch (page) {
    case 1:
      return bitmapThumbList();
    case 2:
      return prefabThumbList();
    case 3:
      return backgroundBitmapSourceList();
    case 4:
      return foregroundBitmapSourceList();
    default:
      return none;
  }
}

void refresh() {
  const State& s = state();
  const PaletteWidgets& w = s.widgets;
  // Without widgets there is nothing to redraw; the centre thumbnail stands for the whole set.
  if (!w.centerThumb) return;
  // At entry 1 of page 1 the three names are "", "empty.yaml" and "Item/key.yaml": a slot past
  // either end gets an empty name.
  w.leftThumb->changeAnimation(paletteThumbnail(s.pageIndex, s.thumbnailIndex - 1));
  w.centerThumb->changeAnimation(paletteThumbnail(s.pageIndex, s.thumbnailIndex));
  w.rightThumb->changeAnimation(paletteThumbnail(s.pageIndex, s.thumbnailIndex + 1));
  w.caption->setText(palettePageCaption(s.pageIndex), LABEL_RED);
  // Centred on x = 512, so it must follow setText, which decides the width: a caption 200 wide
  // starts at 412.
  w.caption->setPos(512 - w.caption->getRect().x / 2, 100);
}

void showPage(int page) {
  // Pages stop at the ends instead of wrapping: up on page 1 at entry 7 gives page 1 at entry 1.
  state().pageIndex = std::clamp(page, 1, PALETTE_PAGE_COUNT);
  state().thumbnailIndex = 1;  // even when the page stays
  refresh();
}

void showEntry(int k) {
  // The inner max keeps the upper bound at 1 or more for an empty page, since std::clamp is
  // undefined when its bounds cross.
  state().thumbnailIndex = std::clamp(k, 1, std::max(1, paletteEntryCount(state().pageIndex)));
  refresh();
}

void pick(int k) {
  State& s = state();
  if (s.closing || paletteThumbnail(s.pageIndex, k).empty()) return;
  s.closing = true;
  // The scene switch waits for the end of the step: the level is the scene the pop uncovers.
  Node* level = director().popScene();
  setCurrentState(STATE_PLACEOBJECT);
  std::unique_ptr<Node> object = createPaletteObject(s.pageIndex, k);
  // A null object or level leaves added null, and the selection is then set to null too.
  Node* added = object && level ? LevelDesigner::addObject(std::move(object), level) : nullptr;
  // Nothing to place: the next press of the placement ends it.
  EditorSelection::set(added);
}

std::shared_ptr<AnimationWidget> makeThumb(const char* caption, int offset) {
  const State& s = state();
  auto t = std::make_shared<AnimationWidget>(
      caption, paletteThumbnail(s.pageIndex, s.thumbnailIndex + offset), kThumbSize, kThumbSize);
  t->setPos(512 + offset * kSlotSpacing, kRowY);
  t->clickHandler = [offset] {
    // The index is read at the click, so one handler serves every page and entry; only the slot's
    // offset is fixed.
    const int k = state().thumbnailIndex + offset;
    if (paletteThumbnail(state().pageIndex, k).empty()) return false;
    pick(k);
    return true;
  };
  UIManager::addWidget(t);
  return t;
}

void paletteOnEnter(Node&) {
  State& s = state();
  // The flag is still set from the last visit; left so, it would make pick and EXIT ignore every
  // click.
  s.closing = false;
  PaletteWidgets& w = s.widgets;
  makeChooserButtons(w, kRowY,
                     {.up = [] { showPage(state().pageIndex - 1); },
                      .down = [] { showPage(state().pageIndex + 1); },
                      .left = [] { showEntry(state().thumbnailIndex - 1); },
                      .right = [] { showEntry(state().thumbnailIndex + 1); },
                      .exit =
                          [] {
                            if (state().closing) return;
                            state().closing = true;
                            director().popScene();  // nothing is made; the editor comes back free
                          }});
  w.leftThumb = makeThumb("Left thumbnail", -1);
  w.centerThumb = makeThumb("Center thumbnail", 0);
  w.rightThumb = makeThumb("Right thumbnail", 1);
  w.caption = std::make_shared<Label>();
  UIManager::addWidget(w.caption);
  refresh();
}

void paletteOnExit(Node&) {
  // The state is emptied before the purge, so refresh and paletteWidgets no longer reach widgets
  // being destroyed.
  PaletteWidgets w = std::move(state().widgets);
  state().widgets = {};
  purgeWidgets({w.caption, w.leftThumb, w.centerThumb, w.rightThumb});
  purgeChooserButtons(w);
}

}  // namespace

void openObjectSelection() { pushChooserScene("object palette", paletteOnEnter, paletteOnExit); }

int palettePageIndex() { return state().pageIndex; }
int paletteThumbnailIndex() { return state().thumbnailIndex; }

std::string palettePageCaption(int page) {
  static const char* const captions[] = {"Plain Objects", "Prefab Objects", "Background Objs",
                                         "Foreground Objs"};
  // The array needs one caption for each of the PALETTE_PAGE_COUNT pages.
  return page >= 1 && page <= PALETTE_PAGE_COUNT ? captions[page - 1] : "";
}

int paletteEntryCount(int page) { return static_cast<int>(thumbnails(page).size()); }

std::string paletteThumbnail(int page, int k) {
  const auto& list = thumbnails(page);
  // Empty is the sign for "no such entry" that the click handler, pick and createPaletteObject
  // test.
  return k >= 1 && k <= static_cast<int>(list.size()) ? list[k - 1] : "";
}

std::unique_ptr<Node> createPaletteObject(int page, int k) {
  if (paletteThumbnail(page, k).empty()) return nullptr;
  // Valid for the thumbnail list by the check above; the source list is indexed unchecked, so it
  // must have at least as many rows.
  const size_t row = static_cast<size_t>(k - 1);
  switch (page) {
    case 1:
      // Entry 1 never reads its picture name. Entry 11 shows "wall_thumb.yaml" but makes its tile
      // from "wall.yaml".
      return k == 1 ? createEmptyObject() : createTileObject(bitmapSourceList()[row]);
    case 2: {
      const std::string file = std::string(PREFAB_FOLDER) + prefabList()[row];
      LoadedImage image = PlutoPersist::load({}, file);
      // A failed load is logged and still returned as null, which pick handles by selecting
      // nothing.
      if (!image.node)
        logError("Palette: the prefab ", file, " cannot be read",
                 image.error.empty() ? "" : " (" + image.error + ")", "; nothing to place");
      return std::move(image.node);
    }
    case 3:
      return createTileObject(backgroundBitmapSourceList()[row]);
    // Only page 4 gets here: other page numbers have no thumbnails and have already returned null.
    default:
      return createTileObject(foregroundBitmapSourceList()[row]);
  }
}

const PaletteWidgets& paletteWidgets() { return state().widgets; }

}  // namespace quop
