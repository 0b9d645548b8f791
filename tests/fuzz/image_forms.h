// The two forms in which the image fuzz targets read each input: as it is (so that the header
// checks are fuzzed), and with its header's magic, format, length and checksum made to fit
// (so that mutations reach the payload reader and the rebuild functions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/image/image_format.h"

namespace quop {

template <class F>
void forEachImageForm(const uint8_t* data, size_t size, F&& read) {
  read(std::span<const uint8_t>(data, size));
  if (size < image::HEADER_SIZE) return;
  std::vector<uint8_t> sealed(data, data + size);
  std::memcpy(sealed.data(), image::MAGIC, sizeof image::MAGIC);
  image::putU16(sealed.data() + image::FORMAT_AT, image::FORMAT_VERSION);
  image::seal(sealed);
  read(std::span<const uint8_t>(sealed));
}

// Only the second form (the bytes as they are when too short to seal), for targets where
// every broken header leads to the same outcome, which the other targets fuzz already.
template <class F>
void forSealedImageForm(const uint8_t* data, size_t size, F&& read) {
  if (size < image::HEADER_SIZE) return read(std::span<const uint8_t>(data, size));
  std::vector<uint8_t> sealed(data, data + size);
  std::memcpy(sealed.data(), image::MAGIC, sizeof image::MAGIC);
  image::putU16(sealed.data() + image::FORMAT_AT, image::FORMAT_VERSION);
  image::seal(sealed);
  read(std::span<const uint8_t>(sealed));
}

}  // namespace quop
