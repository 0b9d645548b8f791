// The byte layout of images, shared by the encoder and the decoder (and the tests and the
// fuzz target that build or patch images by hand). Described in docs/data-formats.md.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace quop::image {

constexpr uint8_t MAGIC[4] = {'Q', 'I', 'M', 'G'};
constexpr uint16_t FORMAT_VERSION = 1;

// Header: magic, format version (u16), image version (u32), payload length (u32),
// CRC-32 (u32) of the header before it and the payload after it; little endian.
constexpr size_t HEADER_SIZE = 18;
constexpr size_t FORMAT_AT = 4;
constexpr size_t VERSION_AT = 6;
constexpr size_t LENGTH_AT = 10;
constexpr size_t CHECKSUM_AT = 14;

// One tag byte starts every value.
enum Tag : uint8_t {
  TAG_NIL = 0,
  TAG_FALSE = 1,
  TAG_TRUE = 2,
  TAG_INTEGER = 3,        // zigzag varint, a whole number of at most 2^53
  TAG_NUMBER = 4,         // 8 bytes IEEE 754
  TAG_TEXT = 5,           // varint length, bytes; becomes the next text
  TAG_TEXT_REF = 6,       // varint index of an earlier text
  TAG_TABLE = 7,          // varint count, count pairs of key and value; next shared value
  TAG_CLASSED_TABLE = 8,  // zigzag class id, then as a table
  TAG_REF = 9,            // varint index of an earlier shared value
  TAG_PERMANENT = 10,     // zigzag permanent id
  TAG_INSTANCE = 11,      // zigzag class id, varint count, pairs of its field record
  TAG_OWN_INSTANCE = 12,  // zigzag class id, one value: the class's own stored form
  TAG_REBUILD_ID = 13,    // zigzag function id, varint count, arguments
  TAG_REBUILD_NAME = 14,  // a text (TEXT or TEXT_REF), varint count, arguments
  TAG_END_
};

// CRC-32 (IEEE, reflected), as in zip files, continuing from `crc` (0 to start).
uint32_t checksum(std::span<const uint8_t> bytes, uint32_t crc = 0);
// The checksum an image's header must hold (of everything but the checksum itself).
uint32_t imageChecksum(std::span<const uint8_t> image);

inline void putU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
inline void putU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t getU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
inline uint32_t getU32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return v;
}

inline uint64_t zigzag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
inline int64_t unzigzag(uint64_t v) {
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Appends to one growing buffer.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void byte(uint8_t b) { out_.push_back(b); }
  void varint(uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
  }
  void signedVarint(int64_t v) { varint(zigzag(v)); }
  void number(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

 private:
  std::vector<uint8_t>& out_;
};

// Rewrites the header's length and checksum from what the image holds (after a change).
void seal(std::vector<uint8_t>& image);

}  // namespace quop::image
