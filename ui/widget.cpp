/*
 * Forwards position, visibility and z order to the widget's scene node, and manages the optional
 * cursor placed under it. Without a node, setters do nothing and getters give zero or false.
 */
#include "ui/widget.h"

#include <algorithm>

#include "core/display.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// Depth-first running maximum: starting from 0, children at -2 and 3 with a grandchild at 5 give
// 5, while only negative values leave 0.
int maxZBelow(const Node& n, int highest) {
  for (const auto& child : n.children()) {
    highest = std::max(highest, child->zOrder());
    highest = maxZBelow(*child, highest);
  }
  return highest;
}

}  // namespace

UIWidget::UIWidget() = default;
UIWidget::~UIWidget() = default;

void UIWidget::setCursor(const std::string& descFile) {
  cursor = std::make_shared<ImageLabel>(descFile, "cursor");
  UIManager::addWidget(cursor, node());
}

void UIWidget::setCursorOffset(double offsetX, double offsetY) {
  if (cursor) cursor->setPos(UDIM(offsetX, offsetY));
}

void UIWidget::showCursor(bool show) {
  if (!cursor) return;
  // getMaxZ also counts the cursor while it hangs under this node: with the others at most 4,
  // repeated calls give 5, then 6.
  cursor->setZ(getMaxZ() + 1);
  cursor->show(show);
}

int UIWidget::getMaxZ() const {
  Node* n = node();
  return n ? maxZBelow(*n, 0) : 0;
}

void UIWidget::setPos(double x, double y) {
  if (Node* n = node()) n->setPosition({x, y});
}

Vec2 UIWidget::getPos() const {
  Node* n = node();
  return n ? n->position() : Vec2{};
}

void UIWidget::cleanup() {
  Node* n = node();
  if (!n) return;
  // Must precede the base cleanup, since the purge needs the node as parent; a cursor attached
  // elsewhere is left alone.
  if (cursor && cursor->node() && cursor->node()->parent() == n)
    UIManager::removeWidgetPurge(*cursor, n);
  UIRecord::cleanup();
}

void UIWidget::setVisible(bool visible) {
  if (Node* n = node()) n->setEnabled(visible);
}

void UIWidget::enable(bool enabled) { setVisible(enabled); }

bool UIWidget::isEnabled() const {
  Node* n = node();
  return n && n->enabled();
}

void UIWidget::setZ(int z) {
  if (Node* n = node()) n->setZOrder(z);
}

int UIWidget::getZ() const {
  Node* n = node();
  return n ? n->zOrder() : 0;
}

// Relative to the current value, with no lower bound: lowering from 0 gives -1.
void UIWidget::liftZ() { setZ(getZ() + 1); }
void UIWidget::lowerZ() { setZ(getZ() - 1); }

}  // namespace quop
