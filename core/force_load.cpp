#include "core/force_load.h"

#include <algorithm>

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

namespace {

// Adds a bitmap of the bitmap folder to the list by its name in the folder, unless it is there.
void addPage(std::vector<std::string>& list, const std::string& file) {
  const std::string& folder = resources().bitmapFolder();
  if (!file.starts_with(folder)) return;
  std::string page = file.substr(folder.size());
  if (std::find(list.begin(), list.end(), page) == list.end()) list.push_back(std::move(page));
}

}  // namespace

void addPagesHolding(std::vector<std::string>& list, std::string_view atlasName,
                     std::initializer_list<std::string_view> regions) {
  Atlas* atlas = resources().atlas(atlasName);
  if (!atlas) return;
  for (std::string_view name : regions) {
    std::optional<BitmapRegion> r = atlas->region(name);
    if (r && r->bitmap) addPage(list, r->bitmap->name());
  }
}

void addAllPagesOf(std::vector<std::string>& list, std::string_view atlasName) {
  Atlas* atlas = resources().atlas(atlasName);
  if (!atlas) return;
  for (const std::string& file : atlas->pageFiles()) addPage(list, file);
}

}  // namespace quop
