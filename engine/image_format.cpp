/*
 * Computes an image's CRC-32 one byte at a time from a compile-time table, and writes the payload
 * length and that checksum into the header.
 */
#include "engine/image_format.h"

#include <array>

namespace quop::image {

namespace {
constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = makeTable();
}  // namespace

uint32_t checksum(std::span<const uint8_t> bytes, uint32_t crc) {
  // Reverses the closing inversion, so passing an earlier result as `crc` continues it.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t imageChecksum(std::span<const uint8_t> image) {
  if (image.size() < HEADER_SIZE) return 0;
  // Skips the checksum field itself, which can't cover its own value.
  return checksum(image.subspan(HEADER_SIZE), checksum(image.first(CHECKSUM_AT)));
}

void seal(std::vector<uint8_t>& image) {
  if (image.size() < HEADER_SIZE) return;
  // Written before the checksum is computed.
  putU32(image.data() + LENGTH_AT, static_cast<uint32_t>(image.size() - HEADER_SIZE));
  putU32(image.data() + CHECKSUM_AT, imageChecksum(image));
}

}  // namespace quop::image
