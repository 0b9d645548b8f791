/*
 * Computes the CRC-32 of images and writes it, with the payload length, into their headers. The
 * tables are built at compile time and checksum() reads them; imageChecksum() chains two
 * checksum() calls, and seal() stores the result.
 */
#include "engine/image/image_format.h"

#include <array>

namespace quop::image {

namespace {
// Slicing by 8: eight tables, eight bytes a step.
using Tables = std::array<std::array<uint32_t, 256>, 8>;
constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  // t[s][i] is the effect of byte i followed by s zero bytes, so eight lookups combine by XOR.
  for (uint32_t i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}
constexpr Tables kTables = makeTables();
}  // namespace

uint32_t checksum(std::span<const uint8_t> bytes, uint32_t crc) {
  // Undoes the final inversion of an earlier call, so a run can continue over split data.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    uint32_t hi = p[4] | p[5] << 8 | p[6] << 16 | static_cast<uint32_t>(p[7]) << 24;
    c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
        kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
        kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t imageChecksum(std::span<const uint8_t> image) {
  if (image.size() < HEADER_SIZE) return 0;
  return checksum(image.subspan(HEADER_SIZE), checksum(image.first(CHECKSUM_AT)));
}

void seal(std::vector<uint8_t>& image) {
  if (image.size() < HEADER_SIZE) return;
  // The length comes first because the checksum covers it.
  putU32(image.data() + LENGTH_AT, static_cast<uint32_t>(image.size() - HEADER_SIZE));
  putU32(image.data() + CHECKSUM_AT, imageChecksum(image));
}

}  // namespace quop::image
