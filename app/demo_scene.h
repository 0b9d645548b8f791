// A small scene that shows the loop, drawing and input at work: coloured boxes in a node
// tree, one moved by an action, one that changes colour when clicked.
#pragma once

#include <memory>

namespace quop {

class Node;

std::unique_ptr<Node> makeDemoScene();

}  // namespace quop
