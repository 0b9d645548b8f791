// libFuzzer target of the cloud copy: any bytes arriving from the cloud are merged into a
// restored record with some progress (and what the merge saved reads back at the next
// start), and into a game that has not restored its record yet. Each input with its image
// header made to fit (a broken one only ever gets the copy refused), on the kind of device
// it picks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/cloud_merge.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/fuzz/image_forms.h"
#include "tests/fuzz/save_fuzz_world.h"

namespace {

using namespace quop;
using namespace quop::savefuzz;

// A save file of each kind with some progress in it, made once.
std::string savedProgress[std::size(KINDS)];

void playWith(std::span<const uint8_t> bytes) {
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const Kind& kind = kindFor(text);
  const Value copy(text), length(static_cast<double>(text.size()));
  clearDocuments();
  writeDocument(SAVE_FILE_NAME, savedProgress[&kind - KINDS]);
  start(kind);
  restoreSaveData();
  mergeICloudSaveData(copy, length);
  start(kind);
  restoreSaveData();
  if (anyKeptAside()) std::abort();
  // Before any restore: the merge restores the record first (there is none on the disk).
  clearDocuments();
  start(kind);
  mergeICloudSaveData(copy, length);
  finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startSaveFuzzing("quop-cloud-fuzz");
  for (const Kind& kind : KINDS) {
    clearDocuments();
    start(kind);
    restoreSaveData();
    unlockLevel(1, 5);
    updateHighScoreAndStarCountAndTime(1, 2, 3, 900, 20.5);
    updateCoinCount(40);
    persistSaveData(false);
    std::ifstream in(documents() / SAVE_FILE_NAME, std::ios::binary);
    savedProgress[&kind - KINDS].assign(std::istreambuf_iterator<char>(in), {});
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  forSealedImageForm(data, size, playWith);
  return 0;
}
