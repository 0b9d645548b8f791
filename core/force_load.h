// Texture force-load slots: before a screen shows, the atlas pages it needs are loaded in
// one batch into a fixed set of numbered slots, each new batch releasing what a slot held.
// At start-up every slot is filled with a placeholder, so that the large allocations are
// made once, early.
#pragma once

#include <optional>
#include <string>

#include "engine/gfx/bitmap.h"

namespace quop {

// 18 slots; 19 with Chinese text, for the extra atlas of its font. Decided on first use.
int forceLoadSlotCount();
// The slot that the next forceLoad fills; 0 until the first batch begins.
int forceLoadIndex();
// The bitmap that slot n (from 1) holds, or null.
BitmapPtr forceLoadedSlot(int n);

// Opens a batch; the next slot is `overrideIndex`, or 1.
void beginForceLoad(std::optional<int> overrideIndex = std::nullopt);
// Loads the bitmap file into the next slot, releasing what the slot held. A batch longer
// than the slot count starts again at slot 1 (logged), so the slots stay bounded and a
// trim releases everything they hold.
void forceLoad(const std::string& filename);
void endForceLoad();
// Releases the bitmaps of every slot, then lets the resource manager drop what is no
// longer used.
void trimForceLoad();
// Fills every slot with the placeholder bitmap of the bitmap folder.
void initForceLoad();

}  // namespace quop
