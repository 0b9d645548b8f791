// Where images are read from and written to: data-tree names through PhysFS, absolute paths
// from the disk; writes go to the documents folder (for relative names) and replace the old
// file only once the new one is whole on the disk. Saved levels and prefabs are read from the
// documents folder ahead of the data tree.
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

// The most a save or level file on the disk may hold, far above any the game writes.
inline constexpr size_t MAX_PERSIST_FILE_BYTES = size_t{64} << 20;

// The whole file, read in one piece. A file on the disk that is not a regular file of at
// most MAX_PERSIST_FILE_BYTES is Unreadable, with the reason in `error`.
FileBytes readPersistFile(const std::string& filename);
// Where a save of `filename` lands: an absolute path as given, a relative name below the
// documents folder; empty for a relative name that leaves the folder.
std::filesystem::path persistWritePath(const std::string& filename);
// The data folders whose saves (the editor's levels and prefabs) land in the documents
// folder: "<documents>/data/level" and "<documents>/data/prefab" are read as "data/level"
// and "data/prefab" ahead of the data tree, so that a saved file is the one the game and the
// tools load.
inline constexpr const char* SAVED_DATA_FOLDERS[] = {"data/level", "data/prefab"};
// Mounts those of them that exist in the documents folder (once each).
void mountSavedDataFolders();
// Writes through a temporary file beside the target (flushed, then renamed over it),
// creating the folders on the way. False (and a log line) when it fails.
bool writePersistFile(const std::string& filename, std::span<const uint8_t> bytes);

}  // namespace quop
