#include "core/force_load.h"

#include "core/display.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/gfx/resources.h"

namespace quop {
namespace {

constexpr int kSlots = 18;
constexpr int kChineseSlots = 19;

struct State {
  std::optional<int> slotCount;
  int index = 0;
};
State& state() { return resettableState<State>("core.forceLoad"); }

}  // namespace

int forceLoadSlotCount() {
  State& s = state();
  if (!s.slotCount)
    s.slotCount = isChineseLanguage(displayConstants().CURRENT_LANGUAGE) ? kChineseSlots : kSlots;
  return *s.slotCount;
}

int forceLoadIndex() { return state().index; }

BitmapPtr forceLoadedSlot(int n) { return resources().forceLoaded(n); }

void beginForceLoad(std::optional<int> overrideIndex) {
  resources().beginForceLoad();
  int first = overrideIndex.value_or(1);
  if (first < 1 || first > forceLoadSlotCount()) {
    logWarning("Force-load: there is no slot ", first, " of ", forceLoadSlotCount(),
               "; the batch begins at slot 1");
    first = 1;
  }
  state().index = first;
}

void forceLoad(const std::string& filename) {
  State& s = state();
  if (s.index < 1) {
    logWarning("Force-load: ", filename, " is loaded outside a batch; it goes into slot 1");
    s.index = 1;
  }
  // A batch longer than the slots goes on past the last one; those slots are not trimmed, and
  // a later batch that reaches one releases what it holds before it loads into it.
  resources().forceLoad(s.index, filename);  // releases what the slot held first
  ++s.index;
}

void endForceLoad() { resources().endForceLoad(); }

void trimForceLoad() {
  for (int n = 1; n <= forceLoadSlotCount(); ++n) resources().forceUnload(n);
  resources().trim();
}

void initForceLoad() {
  beginForceLoad(1);
  std::string placeholder = displayConstants().BITMAP_FOLDER + "placeholder.png";
  for (int n = 0; n < forceLoadSlotCount(); ++n) forceLoad(placeholder);
  endForceLoad();
}

}  // namespace quop
