// What the editor's chooser screens (object palette, component chooser, particle texture
// chooser) are built of: a
// scene pushed over the editor's, buttons centred on their places, and the widgets purged
// again when the scene exits.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

namespace quop {

class Button;
class Node;
class UIWidget;

// Pushes a new scene named `name` whose enter and exit are the given functions.
void pushChooserScene(const char* name, std::function<void(Node&)> onEnter,
                      std::function<void(Node&)> onExit);
// A button of `picture` centred on (x, y), clicking `onClick`, attached to the screen.
std::shared_ptr<Button> makeCentredButton(const char* picture, double x, double y, bool repeat,
                                          std::function<void()> onClick);
// Removes and cleans up each widget that is there (null ones are passed over).
void purgeWidgets(std::initializer_list<std::shared_ptr<UIWidget>> widgets);

// The five buttons round a chooser's row of thumbnails: Up and Down above and below it, Left
// and Right (repeating while held) at its ends, EXIT further below.
struct ChooserButtons {
  std::shared_ptr<Button> up, down, left, right, exit;
};
struct ChooserMoves {
  std::function<void()> up, down, left, right, exit;
};
// Makes the five buttons round the row at height `rowY` of the 1024-wide screen.
void makeChooserButtons(ChooserButtons& buttons, double rowY, ChooserMoves moves);
void purgeChooserButtons(const ChooserButtons& buttons);

}  // namespace quop
