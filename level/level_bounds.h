// The rough extent of a level: what its enabled nodes draw and the shapes of their fixtures,
// in the level's own space. The camera tour of a level without anchors flies round it.
#pragma once

#include "engine/gfx/sprite.h"

namespace quop {

class Node;

// The box around every enabled node's picture and fixture below `level` (the level node
// itself included); a level with nothing in it gives a box of no size at its origin.
Box levelBoundingBox(Node& level);

}  // namespace quop
