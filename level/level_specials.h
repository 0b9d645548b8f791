// The special items (key, big coin, treasure chest) that each level holds: a constant table
// read by the level runtime (the big-coin tutorial card) and by the level selection's tiles,
// which sit above this layer and include this header.
#pragma once

#include <vector>

namespace quop {

// The item categories (ITEM_KEY, ITEM_BIG_COIN, ITEM_SUIT) of a level in icon order, or null
// for a level that holds none (never an empty list); every Christmas level holds none.
const std::vector<int>* levelSpecials(int world, int level);

}  // namespace quop
