/*
 * Runs a pushed scene in which three thumbnails form a sliding window over a fixed list of
 * textures. One module state holds the window's centre index, the caller's callback and the
 * widgets; the arrow buttons change the index and refresh() redraws the thumbnails from it. A
 * click looks its texture up by the index at that moment, calls the callback and pops the scene,
 * whose exit purges the widgets.
 */
#include "editor/bitmap_chooser.h"

#include <algorithm>
#include <array>

#include "core/module_state.h"
#include "editor/chooser_screen.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr double kRowY = 384;
constexpr double kSlotSpacing = 200;
constexpr double kThumbSize = 128;
// There is one page; Up and Down only bring the view back to its first texture.
constexpr int kPageCount = 1;

// Names stand without an extension, as entry() appends it. The count must match the list: a
// shorter list would still compile, with null pointers at its end.
constexpr std::array<const char*, BITMAP_CHOOSER_ENTRY_COUNT> kTextures = {
    "particle/snow",
    "particle/generic_fracture",
    "particle/movingplatform_dust",
    "particle/rollingstone_dust",
    "particle/portalin_flare",
    "particle/portalout_flare",
};

struct State {
  int pageIndex = 1;
  int thumbnailIndex = 1;
  BitmapSelectCallback callback;
  BitmapChooserWidgets widgets;
  // Set by the first pick or EXIT: a second click among the same step's events would pop
  // the editor's scene as well.
  bool closing = false;
};
State& state() { return resettableState<State>("editor.bitmapChooser"); }

void refresh() {
  const State& s = state();
  const BitmapChooserWidgets& w = s.widgets;
  // The centre thumbnail stands for all three, which chooserOnEnter makes before its own refresh.
  // Off screen there is nothing to redraw.
  if (!w.centerThumb) return;
  w.leftThumb->changeAnimation(bitmapChooserThumbnail(s.thumbnailIndex - 1));
  w.centerThumb->changeAnimation(bitmapChooserThumbnail(s.thumbnailIndex));
  w.rightThumb->changeAnimation(bitmapChooserThumbnail(s.thumbnailIndex + 1));
}

void showPage(int page) {
  state().pageIndex = std::clamp(page, 1, kPageCount);
  state().thumbnailIndex = 1;
  refresh();
}

void showEntry(int k) {
  // Clamped without wrapping: at 1 the left slot asks for entry 0 and at 6 the right slot asks for
  // entry 7, and both come back empty.
  state().thumbnailIndex = std::clamp(k, 1, BITMAP_CHOOSER_ENTRY_COUNT);
  refresh();
}

void close() {
  state().closing = true;
  director().popScene();
}

std::shared_ptr<AnimationWidget> makeThumb(const char* caption, int offset) {
  auto t = std::make_shared<AnimationWidget>(
      caption, bitmapChooserThumbnail(state().thumbnailIndex + offset), kThumbSize, kThumbSize);
  t->setPos(512 + offset * kSlotSpacing, kRowY);
  // Captures only the offset, so a click after scrolling yields the texture now shown: index 3
  // with offset 1 gives entry 4. A slot without a texture returns false.
  t->clickHandler = [offset] {
    State& s = state();
    const std::string file = bitmapChooserFile(s.thumbnailIndex + offset);
    if (file.empty()) return false;
    if (s.closing) return true;
    // Taken out first: the callback may open the chooser again.
    BitmapSelectCallback callback = s.callback;
    if (callback) callback(file);
    close();
    return true;
  };
  UIManager::addWidget(t);
  return t;
}

void chooserOnEnter(Node&) {
  State& s = state();
  // The state outlives the scene, so a flag left from the last closing would make the thumbnails
  // and EXIT ignore clicks.
  s.closing = false;
  BitmapChooserWidgets& w = s.widgets;
  makeChooserButtons(w, kRowY,
                     {.up = [] { showPage(state().pageIndex - 1); },
                      .down = [] { showPage(state().pageIndex + 1); },
                      .left = [] { showEntry(state().thumbnailIndex - 1); },
                      .right = [] { showEntry(state().thumbnailIndex + 1); },
                      .exit =
                          [] {
                            if (!state().closing) close();  // the callback is not called
                          }});
  w.leftThumb = makeThumb("Left thumbnail", -1);
  w.centerThumb = makeThumb("Center thumbnail", 0);
  w.rightThumb = makeThumb("Right thumbnail", 1);
  refresh();
}

void chooserOnExit(Node&) {
  BitmapChooserWidgets w = std::move(state().widgets);
  state().widgets = {};
  purgeWidgets({w.leftThumb, w.centerThumb, w.rightThumb});
  purgeChooserButtons(w);
}

// k counts from 1: k = 6 reads kTextures[5], while 0 and 7 give the empty string that marks a slot
// without a texture.
std::string entry(int k, const char* suffix) {
  if (k < 1 || k > BITMAP_CHOOSER_ENTRY_COUNT) return {};
  return std::string(kTextures[static_cast<size_t>(k - 1)]) + suffix;
}

}  // namespace

void openBitmapSelection(BitmapSelectCallback selectCallback) {
  state().callback = std::move(selectCallback);
  pushChooserScene("particle texture chooser", chooserOnEnter, chooserOnExit);
}

int bitmapChooserThumbnailIndex() { return state().thumbnailIndex; }
std::string bitmapChooserThumbnail(int k) { return entry(k, ".yaml"); }
std::string bitmapChooserFile(int k) { return entry(k, ".png"); }
const BitmapChooserWidgets& bitmapChooserWidgets() { return state().widgets; }

}  // namespace quop
