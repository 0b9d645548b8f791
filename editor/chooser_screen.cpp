/*
 * Gives chooser screens their common frame: a scene pushed with the caller's enter and exit
 * functions, five buttons laid out around a row, and the removal of widgets. The widgets are
 * attached to UIManager and not to the scene, so a caller that builds them on enter has to purge
 * them on exit.
 */
#include "editor/chooser_screen.h"

#include <optional>
#include <utility>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop {

void pushChooserScene(const char* name, std::function<void(Node&)> onEnter,
                      std::function<void(Node&)> onExit) {
  auto scene = Node::create(name);
  scene->onEnter = std::move(onEnter);
  scene->onExit = std::move(onExit);
  director().pushScene(std::move(scene));
}

std::shared_ptr<Button> makeCentredButton(const char* picture, double x, double y, bool repeat,
                                          std::function<void()> onClick) {
  auto b = std::make_shared<Button>(std::nullopt, picture, repeat);
  const Vec2 size = b->getRect();
  // Takes half the size off to turn a centre into a corner: a button 100 wide centred on 512 is
  // placed at 462.
  b->setPos(x - size.x / 2, y - size.y / 2);
  b->clickHandler = std::move(onClick);
  UIManager::addWidget(b);
  return b;
}

void purgeWidgets(std::initializer_list<std::shared_ptr<UIWidget>> widgets) {
  for (const auto& w : widgets)
    if (w) UIManager::removeWidgetPurge(*w);
}

// Overwrites the five pointers without removing earlier buttons, so those must be purged first.
// With rowY 384, Up is centred at 234, Down at 534 and EXIT at 644.
void makeChooserButtons(ChooserButtons& b, double rowY, ChooserMoves moves) {
  b.up = makeCentredButton("up_arrow.yaml", 512, rowY - 150, false, std::move(moves.up));
  b.down = makeCentredButton("down_arrow.yaml", 512, rowY + 150, false, std::move(moves.down));
  b.left = makeCentredButton("left_arrow.yaml", 100, rowY, true, std::move(moves.left));
  b.right = makeCentredButton("right_arrow.yaml", 924, rowY, true, std::move(moves.right));
  b.exit = makeCentredButton("exit_button.yaml", 512, rowY + 260, false, std::move(moves.exit));
}

void purgeChooserButtons(const ChooserButtons& b) {
  purgeWidgets({b.up, b.down, b.left, b.right, b.exit});
}

}  // namespace quop
