// The cloud copy of the save record: the image the platform takes, and the merge of a copy
// that comes back, field by field, into the current record. The copy is outside input: one
// that does not read as a save record of this version merges nothing.
#pragma once

#include <string>

#include "engine/scene/value.h"

namespace quop {

// The level selection screen defines this function to show the merged progress; without a
// definition nothing is refreshed.
inline constexpr const char* LEVEL_SELECTION_REFRESH_HOOK = "refreshLevelSelectionUI";

// The image of the current record, as bytes in a text value.
Value exportICloudSaveData();
// Merges the first `bufLength` bytes of `buf` (restoring the save file first when that did
// not happen yet), then stamps, saves without the cloud and refreshes the level selection.
void mergeICloudSaveData(const Value& buf, const Value& bufLength);

}  // namespace quop
