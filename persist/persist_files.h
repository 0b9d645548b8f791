// Where images are read from and written to: data-tree names through PhysFS, absolute paths
// from the disk; writes go to the documents folder (for relative names) and replace the old
// file only once the new one is whole on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "persist/pluto_persist.h"

namespace quop {

struct FileBytes {
  LoadStatus status = LoadStatus::Missing;  // Loaded, Missing or Unreadable
  std::string bytes;
  std::string error;
};

// The whole file, read in one piece.
FileBytes readPersistFile(const std::string& filename);
// Where a save of `filename` lands: an absolute path as given, a relative name below the
// documents folder; empty for a relative name that leaves the folder.
std::filesystem::path persistWritePath(const std::string& filename);
// Writes through a temporary file beside the target (flushed, then renamed over it),
// creating the folders on the way. False (and a log line) when it fails.
bool writePersistFile(const std::string& filename, std::span<const uint8_t> bytes);

}  // namespace quop
