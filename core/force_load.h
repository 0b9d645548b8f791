// Texture force-load slots: before a screen shows, the atlas pages it needs are loaded in
// one batch into a fixed set of numbered slots, each new batch releasing what a slot held.
// At start-up every slot is filled with a placeholder, so that the large allocations are
// made once, early.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// than the slot count goes on past the last slot; the trim leaves those slots, and a later
// batch that reaches one releases what it holds first.
void forceLoad(const std::string& filename);
void endForceLoad();
// Releases the bitmaps of every slot, then lets the resource manager drop what is no
// longer used.
void trimForceLoad();
// Fills every slot with the placeholder bitmap of the bitmap folder.
void initForceLoad();

// Adds to a batch's list (as "atlas/<page>.png", each once) the pages of the named atlas that
// hold the named pictures. Where a picture lies depends on how the atlas of the current bitmap
// folder was packed, so the list is read from its description.
void addPagesHolding(std::vector<std::string>& list, std::string_view atlasName,
                     std::initializer_list<std::string_view> regions);
// Adds every page of the named atlas, each once.
void addAllPagesOf(std::vector<std::string>& list, std::string_view atlasName);

}  // namespace quop
