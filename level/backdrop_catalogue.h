// The backdrop catalogue: the game's eleven parallax backdrops (the title's, one per
// episode's art, the Christmas episode's and four for the credits), each a list of layers
// from the farthest to the nearest, and replaceScroller, which adds one to a scene.
#pragma once

#include <vector>

#include "level/parallax_backdrop.h"

namespace quop {

class Node;

inline constexpr int SCROLLER_DESC_COUNT = 11;

// Entry `index` (1 to 11) of the catalogue; empty for any other index.
const std::vector<ScrollerLayerDesc>& scrollerDesc(int index);
// Builds entry `index` and adds it as the last child of `scene` (never the director's current
// scene); removes nothing. An index without an entry adds nothing (logged). Returns the
// backdrop node, or null.
Node* replaceScroller(Node& scene, int index);

}  // namespace quop
