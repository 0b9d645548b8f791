/*
 * Provides three widgets for the editor: a column that stacks other widgets under a caption, a
 * button from which a reference is dragged, and an up and down pair with a text. The column works
 * out positions and size from its node's children at each call and keeps no list of its own. The
 * reference button tells the editor of a drag through the editor hooks' current state, set on the
 * press and freed on a release over the button. The pair leaves all value changes to the handlers
 * it is given.
 */
#include "ui/editor_widgets.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "level/editor_hooks.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/pictures.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// Gives null for a child that is not registered or is not a UIWidget; callers skip those, so they
// take up no room in the column.
UIWidget* widgetOf(const Node* child) {
  return dynamic_cast<UIWidget*>(UIManager::registeredWidget(child).get());
}

}  // namespace

// ---------------------------------------------------------------- Rollup

Rollup::Rollup(std::optional<std::string> caption) {
  headLabel = std::make_shared<Label>(std::move(caption));
  UIManager::addWidget(headLabel, node());
}

void Rollup::cleanup() {
  Node* n = node();
  if (!n) return;
  UIManager::removeWidget(*headLabel, n);
  headLabel->cleanup();
  UIWidget::cleanup();
}

void Rollup::setCaption(const std::optional<std::string>& caption) {
  // No caption leaves the present text standing; an empty string replaces it.
  if (caption) headLabel->setText(caption, LABEL_RED);
}

void Rollup::addWidget(const std::shared_ptr<UIWidget>& widget, double indent) {
  if (!widget || !node()) return;
  // The height is read before the widget is added, so it is the bottom of the present column. With
  // children 20 and 30 high, the new one lands at y 50.
  widget->setPos(10 + indent, getRect().y);
  UIManager::addWidget(widget, node());
}

void Rollup::removeWidget(UIWidget& widget) {
  if (UIManager::hasWidget(widget, node())) UIManager::removeWidget(widget, node());
}

void Rollup::removeWidgetPurge(UIWidget& widget) {
  if (UIManager::hasWidget(widget, node())) UIManager::removeWidgetPurge(widget, node());
}

void Rollup::layout() {
  Node* n = node();
  if (!n) return;
  double height = 0;
  for (const auto& child : n->children()) {
    UIWidget* w = widgetOf(child.get());
    if (!w) continue;
    // Only y is assigned anew, so an indent given in addWidget survives. Running this after a
    // removal closes the gap that the removed widget left.
    w->setPos(w->getPos().x, height);
    height += w->getRect().y;
  }
}

Vec2 Rollup::getRect() const {
  Node* n = node();
  Vec2 size;
  if (!n) return size;
  for (const auto& child : n->children()) {
    UIWidget* w = widgetOf(child.get());
    if (!w) continue;
    const Vec2 r = w->getRect();
    // Children lie one under another, so the widest sets the width while the heights add up: 80 by
    // 20 and 120 by 30 give 120 by 50.
    size.x = std::max(size.x, r.x);
    size.y += r.y;
  }
  return size;
}

// ---------------------------------------------------------------- RefButton

RefButton::RefButton(std::optional<std::string>, const std::string& descFile) {
  GameObject* go = gameObject();
  bitmapSource_ = go->add<BitmapSource>();
  if (!descFile.empty()) bitmapSource_->load(uiDescription(descFile));
  sprite_ = go->add<Sprite>();
  sprite_->setAlignment(SpriteAlignment::LeftTop);
  showFrame("noref_normal");
  const Vec2 size = sprite_->contentSize();
  input_ = go->add<EventReceiver>();
  input_->setBox(0, 0, size.x, size.y);
  setPos(0, 0);
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onMouse(e); });
  input_->onLostFocus = guard<void, EventReceiver&>([this](EventReceiver&) {
    // A disabled button keeps its press mark and picture. The editor's state is not touched here,
    // whichever way the focus was lost.
    if (!enabled_) return;
    mouseTracking_ = false;
    refresh();
  });
}

bool RefButton::onMouse(const Event& e) {
  const bool touch = e.type == EventType::TouchBegin || e.type == EventType::TouchEnd ||
                     e.type == EventType::TouchMove || e.type == EventType::TouchCancel;
  if (touch) return false;  // a reference is dragged with the mouse only
  if (!enabled_) return true;
  if (e.type == EventType::MouseButtonDown) {
    mouseTracking_ = true;
    refresh();
    // The editor's state first: the handler sees the drag under way.
    editorHooks().setCurrentState(STATE_ASSIGN_REF);
    if (auto handler = actionBeginHandler) handler();
  } else if (e.type == EventType::MouseButtonUp && mouseTracking_) {
    // The mark is cleared before either way out, so the button looks released even when the editor
    // goes on to handle the drop.
    mouseTracking_ = false;
    refresh();
    // Away from the button the drag's end belongs to the editor: the release goes on to it.
    if (e.away) return false;
    // Released over the button itself: the drag ends with nothing assigned.
    editorHooks().setCurrentState(STATE_FREE);
  }
  return true;
}

void RefButton::showFrame(const std::string& frame) {
  if (BitmapSource* s = bitmapSource_.get()) showWidgetFrame(*s, frame);
}

void RefButton::refresh() {
  const std::string prefix = referenced_ ? "ref_" : "noref_";
  BitmapSource* source = bitmapSource_.get();
  if (!source) return;
  if (enabled_)
    showFrame(prefix + (mouseTracking_ ? "pushed" : "normal"));
  else if (source->hasFrame(prefix + "disabled"))
    showFrame(prefix + "disabled");
}

void RefButton::enable(bool enabled) {
  enabled_ = enabled;
  refresh();
}

void RefButton::setReferenced(bool ref) {
  referenced_ = ref;
  logInfo("setReferenced: ", ref ? "true" : "false");
  refresh();
}

void RefButton::setRect(double width, double height) {
  if (EventReceiver* r = input_.get()) r->setBox(0, 0, width, height);
}

Vec2 RefButton::getRect() const {
  EventReceiver* r = input_.get();
  return r ? Vec2{r->width, r->height} : Vec2{};
}

// ---------------------------------------------------------------- ParamInput

ParamInput::ParamInput(std::optional<std::string> caption, const std::string& upButtonFilename,
                       const std::string& downButtonFilename) {
  // Both buttons repeat, so holding one calls its handler on every update once the first second
  // has passed.
  upButton = std::make_shared<Button>(caption, upButtonFilename, true);
  downButton = std::make_shared<Button>(caption, downButtonFilename, true);
  label = std::make_shared<Label>(caption);
  upButton->attachTo(*node());
  downButton->attachTo(*node());
  label->attachTo(*node());
  layout();
}

void ParamInput::layout() {
  upButton->setPos(0, 0);
  // The down button's place follows from the up button's hit box: if that is 20 by 16, down sits
  // at (0, 16) and the text starts at x 20.
  downButton->setPos(0, upButton->getRect().y);
  label->setPos(upButton->getRect().x, 0);
}

void ParamInput::setText(const std::string& text) {
  label->setText(text, LABEL_RED);
  layout();
}

Vec2 ParamInput::getRect() const {
  const Vec2 up = upButton->getRect(), down = downButton->getRect(), text = label->getRect();
  // The height is that of the taller side: two buttons of 16 make 32, which a text 40 high raises
  // to 40.
  return {std::max(up.x, down.x), std::max(up.y + down.y, text.y)};
}

void ParamInput::setUpButtonHandler(std::function<void()> func) {
  upButton->clickHandler = std::move(func);
}

void ParamInput::setDownButtonHandler(std::function<void()> func) {
  downButton->clickHandler = std::move(func);
}

void ParamInput::cleanup() {
  if (!node()) return;
  // The buttons were attached straight to the node rather than through UIManager, so they are
  // cleaned up by direct calls, before the node's own cleanup.
  upButton->cleanup();
  downButton->cleanup();
  UIWidget::cleanup();
}

}  // namespace quop
