// The data tree, read through PhysFS: mounting folders, whole-file reads, the default data
// folder, and a scope in which Allegro's loaders read through PhysFS as well.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct ALLEGRO_FILE_INTERFACE;

namespace quop {

// Mounts a folder (or archive) so that its files read as "<mountPoint>/...": the data folder
// mounted at "data" makes "data/gfx/Item/star.yaml" readable. False (and a log line) when
// the folder cannot be mounted. `ahead` puts it before every folder mounted so far, so that
// its files are read in place of theirs; a folder mounted already stays where it is.
bool mountDataFolder(const std::filesystem::path& folder, std::string_view mountPoint = "data",
                     bool ahead = false);
// Unmounts everything mountDataFolder mounted (the engine's reset does this).
void unmountDataFolders();
// The data folder to use: the device query "data" when set, else "data" next to the
// executable, else "data" in the working folder; nothing when none exists.
std::optional<std::filesystem::path> defaultDataFolder();
// Mounts defaultDataFolder(); false with a log line when there is none.
bool mountDefaultDataFolder();

// A data name in the form PhysFS reads: forward slashes, no leading "/" or "./", no empty
// parts. Empty for a name that tries to leave the tree ("..") or is empty.
std::string normaliseDataName(std::string_view name);
bool dataFileExists(std::string_view name);
// The whole file; nothing when it is missing or unreadable (no log line: callers know what
// the file was for and say so).
std::optional<std::string> readDataFile(std::string_view name);
// The folder part of a data name, with its trailing "/" ("data/gfx/Item/" for
// "data/gfx/Item/star.yaml"); empty for a bare name.
std::string dataFolderOf(std::string_view name);

// While alive, Allegro's file functions (al_load_bitmap, al_load_ttf_font ...) read through
// PhysFS; the interface in use before is put back at the end.
class PhysfsFiles {
 public:
  PhysfsFiles();
  ~PhysfsFiles();
  PhysfsFiles(const PhysfsFiles&) = delete;
  PhysfsFiles& operator=(const PhysfsFiles&) = delete;

 private:
  const ALLEGRO_FILE_INTERFACE* previous_;
};

}  // namespace quop
