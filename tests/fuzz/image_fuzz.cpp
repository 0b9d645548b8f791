// libFuzzer target of the image decoder. Each input is read twice: as it is (so the
// header checks are fuzzed), and with its header's length and checksum made to fit (so
// that mutations reach the payload reader and the rebuild functions).
#include <cstddef>
#include <cstdint>

#include "engine/image_format.h"
#include "tests/engine/image_test_world.h"

namespace {

void decodeAndDrop(std::span<const uint8_t> bytes) {
  using namespace quop;
  auto r = decodeImage(bytes, imagetest::world().decodeOptions());
  if (r) {
    // Taking the root is what a caller does; the rest dies with the image.
    if (auto node = r->takeRoot<Node>()) imagetest::breakCycles(node.get());
    imagetest::breakCycles(r->root);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  decodeAndDrop(input);
  if (size >= quop::image::HEADER_SIZE) {
    std::vector<uint8_t> sealed(data, data + size);
    std::memcpy(sealed.data(), quop::image::MAGIC, sizeof quop::image::MAGIC);
    quop::image::putU16(sealed.data() + quop::image::FORMAT_AT, quop::image::FORMAT_VERSION);
    quop::image::seal(sealed);
    decodeAndDrop(sealed);
  }
  return 0;
}
