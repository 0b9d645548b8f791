/*
 * Runs the modal scene in which a backdrop is chosen for the level beneath.
 * openScrollerSelection() pushes a scene whose enter handler builds the arrows, the exit button
 * and three thumbnails, and whose exit handler destroys them. The arrows only move thumbnailIndex
 * and redraw; a thumbnail's click ends in changeScroller(), which pops the scene and edits the
 * node tree it uncovers. One State is shared by the handlers and outlives the scene, so the centre
 * index carries over to the next opening unless reloadScrollerSelection() resets it.
 */
#include "editor/scroller_selection.h"

#include <vector>

#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_state.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "level/backdrop_catalogue.h"
#include "level/parallax_backdrop.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  int thumbnailIndex = 1;
  ScrollerSelectionWidgets widgets;
  // Set by the first pick or EXIT: a second click before the chooser has gone (both in one
  // step's events) would pop the editor's scene as well.
  bool closing = false;
};
State& state() { return resettableState<State>("editor.scrollerSelection"); }

// The file of thumbnail k; none outside the list.
std::string thumbnailFile(int k) {
  // Thumbnails count from 1 and the array from 0: k = 1 reads list[0], k = 12 reads list[11]. The
  // neighbours of the first and last thumbnail ask for 0 and 13, so the range test must come
  // before the indexing.
  return k >= 1 && k <= THUMBNAIL_COUNT ? thumbnailList()[k - 1] : "";
}

void refreshThumbnails() {
  const State& s = state();
  const ScrollerSelectionWidgets& w = s.widgets;
  // The three thumbnails are created and dropped together, so the centre one stands for all of
  // them here.
  if (!w.centerThumb) return;
  // A number outside the list shows nothing, and its click area shrinks to nothing.
  w.leftThumb->changeAnimation(thumbnailFile(s.thumbnailIndex - 1));
  w.centerThumb->changeAnimation(thumbnailFile(s.thumbnailIndex));
  w.rightThumb->changeAnimation(thumbnailFile(s.thumbnailIndex + 1));
}

std::shared_ptr<Button> makeButton(const char* picture, double x, double y,
                                   std::function<void()> onClick) {
  auto b = std::make_shared<Button>(std::nullopt, picture);
  b->setPos(x, y);
  b->clickHandler = std::move(onClick);
  UIManager::addWidget(b);
  return b;
}

// The thumbnail `offset` places right of the centre one.
std::shared_ptr<AnimationWidget> makeThumb(const char* caption, int offset, double x) {
  auto t =
      std::make_shared<AnimationWidget>(caption, thumbnailFile(state().thumbnailIndex + offset));
  t->setPos(x, 384);
  // The index is read at the click, not when the widget is made: with 5 in the centre, the right
  // thumbnail (offset 1) chooses 6.
  t->clickHandler = [offset] {
    changeScroller(state().thumbnailIndex + offset);
    return true;
  };
  return t;
}

void scrollerSelNodeOnEnter(Node&) {
  State& s = state();
  // The flag is still set from the last time the chooser closed; left so, every pick and EXIT
  // would be ignored.
  s.closing = false;
  ScrollerSelectionWidgets& w = s.widgets;
  w.leftButton = makeButton("left_arrow.yaml", 100, 384, [] {
    logInfo("Left click!");
    if (state().thumbnailIndex > 1) --state().thumbnailIndex;
    refreshThumbnails();
  });
  w.rightButton = makeButton("right_arrow.yaml", 924, 384, [] {
    logInfo("Right click!");
    if (state().thumbnailIndex < THUMBNAIL_COUNT) ++state().thumbnailIndex;
    refreshThumbnails();
  });
  w.exitButton = makeButton("exit_button.yaml", 512, 568, [] {
    logInfo("Exit button click detected!");
    if (state().closing) return;
    state().closing = true;
    director().popScene();
  });
  w.leftThumb = makeThumb("Left thumbnail", -1, 312);
  w.centerThumb = makeThumb("Center thumbnail", 0, 512);
  w.rightThumb = makeThumb("Right thumbnail", 1, 712);
  UIManager::addWidget(w.centerThumb);
  UIManager::addWidget(w.leftThumb);
  UIManager::addWidget(w.rightThumb);
  refreshThumbnails();
}

void scrollerSelNodeOnExit(Node&) {
  // The widgets are moved to a local first: scrollerSelectionWidgets() is already empty while they
  // are removed, and the local pointers keep each one alive until the loops are done.
  ScrollerSelectionWidgets w = std::move(state().widgets);
  state().widgets = {};
  for (const auto& t : {w.centerThumb, w.leftThumb, w.rightThumb})
    if (t) UIManager::removeWidgetPurge(*t);
  for (const auto& b : {w.leftButton, w.rightButton, w.exitButton})
    if (b) UIManager::removeWidgetPurge(*b);
}

}  // namespace

// The position in the list, not the picture, decides the backdrop: bg1 to bg4 appear both as
// thumbnails 3 to 6 and as 9 to 12, which stand for catalogue entries 2 to 5 and 8 to 11. Keep the
// number of entries equal to THUMBNAIL_COUNT, since a shorter list would leave null pointers at
// its end.
const std::array<const char*, THUMBNAIL_COUNT>& thumbnailList() {
  static const std::array<const char*, THUMBNAIL_COUNT> list = {
      "empty.yaml",
      "Background/bg_title_thumb.yaml",
      "Background/bg1_thumb.yaml",
      "Background/bg2_thumb.yaml",
      "Background/bg3_thumb.yaml",
      "Background/bg4_thumb.yaml",
      "Background/bg5_thumb.yaml",
      "Background/bg901_thumb.yaml",
      "Background/bg1_thumb.yaml",
      "Background/bg2_thumb.yaml",
      "Background/bg3_thumb.yaml",
      "Background/bg4_thumb.yaml",
  };
  return list;
}

void openScrollerSelection() {
  auto scene = Node::create("backdrop chooser");
  scene->onEnter = scrollerSelNodeOnEnter;
  scene->onExit = scrollerSelNodeOnExit;
  director().pushScene(std::move(scene));
}

void reloadScrollerSelection() { state().thumbnailIndex = 1; }
int scrollerThumbnailIndex() { return state().thumbnailIndex; }

void changeScroller(int thumbnail) {
  State& s = state();
  if (s.closing) return;
  s.closing = true;
  Node* target = director().popScene();
  setCurrentState(STATE_FREE);
  if (!target) {
    logWarning("changeScroller: no scene beneath the chooser; nothing changed");
    return;
  }
  // Only the target's own backdrops: one deeper in the tree is part of an object.
  std::vector<Handle<Node>> backdrops;
  // Handles are gathered first because removing a child inside this loop would change the list
  // being walked.
  for (const auto& child : target->children())
    if (child->gameObject() && child->gameObject()->find(GAMEPLAY_SCROLLER_TYPE))
      backdrops.emplace_back(child.get());
  for (const auto& b : backdrops)
    if (b) destroyParallaxScroller(target->removeChild(b.get()));
  if (thumbnail > 1) replaceScroller(*target, thumbnail - 1);
}

const ScrollerSelectionWidgets& scrollerSelectionWidgets() { return state().widgets; }

}  // namespace quop
