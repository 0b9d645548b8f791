// libFuzzer target of level loading: any bytes through the persistence facade with the
// game's real rebuild functions (nodes, every engine component, user components), as a
// level file, and as a save record; each input in both forms of image_forms.h.
#include <cstddef>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "persist/pluto_persist.h"
#include "tests/fuzz/fuzz_allegro.h"
#include "tests/fuzz/image_forms.h"

namespace {

void loadAndDrop(std::span<const uint8_t> bytes) {
  quop::LoadedImage level = quop::PlutoPersist::loadFromBuffer({}, bytes);
  quop::LoadedImage record = quop::PlutoPersist::loadRecordFromBuffer(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quop::startFuzzAllegro();
  quop::setupPersist();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quop::forEachImageForm(data, size, loadAndDrop);
  return 0;
}
