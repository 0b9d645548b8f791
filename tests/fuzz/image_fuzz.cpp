// libFuzzer target of the image decoder, with the test world's classes and rebuild
// functions; each input in both forms of image_forms.h.
#include <cstddef>
#include <cstdint>

#include "tests/engine/image/image_test_world.h"
#include "tests/fuzz/image_forms.h"

namespace {

void decodeAndDrop(std::span<const uint8_t> bytes) {
  using namespace quop;
  auto r = decodeImage(bytes, imagetest::world().decodeOptions());
  if (r) {
    // Taking the root is what a caller does; the rest dies with the image. The load frees
    // cycles of records; cycles through the test world's points are broken here, as the
    // owner of such instances would.
    if (auto node = r->takeRoot<Node>()) imagetest::breakCycles(node.get());
    imagetest::breakCycles(r->root);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quop::forEachImageForm(data, size, decodeAndDrop);
  return 0;
}
