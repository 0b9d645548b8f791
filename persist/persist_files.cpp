/*
 * Moves whole files between memory and storage, choosing the place by the kind of name. An
 * absolute name goes straight to the disk; a relative one is read through the data tree but
 * written below the documents folder. A relative write into a saved-data folder ends by mounting
 * those folders again, so that later reads can find it.
 */
#include "persist/persist_files.h"

#include "engine/base/log.h"
#include "engine/scene/data_files.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"

namespace quop {

FileBytes readPersistFile(const std::string& filename) {
  FileBytes out;
  std::filesystem::path path(filename);
  if (!path.is_absolute()) {
    // The data tree does not tell a missing file from an unreadable one.
    if (auto bytes = readDataFile(filename)) {
      out.status = LoadStatus::Loaded;
      out.bytes = std::move(*bytes);
    }
    return out;
  }
  FileRead file = readRegularFile(path, MAX_PERSIST_FILE_BYTES);
  switch (file.status) {
    // Leaves the status at its initial Missing, with no error text.
    case FileReadStatus::Missing:
      break;
    case FileReadStatus::Refused:
      out.status = LoadStatus::Unreadable;
      out.error = concat("cannot read ", filename, ": ", file.error);
      break;
    case FileReadStatus::Read:
      out.status = LoadStatus::Loaded;
      out.bytes = std::move(file.bytes);
      break;
  }
  return out;
}

std::filesystem::path persistWritePath(const std::string& filename) {
  std::filesystem::path path(filename);
  if (path.is_absolute()) return path;
  std::string name = normaliseDataName(filename);
  if (name.empty()) return {};
  return device().documentsFolder() / name;
}

void mountSavedDataFolders() {
  const std::filesystem::path documents = device().documentsFolder();
  for (const char* folder : SAVED_DATA_FOLDERS) {
    std::error_code ec;
    const std::filesystem::path dir = documents / folder;
    // The error code overload makes an absent folder count as false instead of throwing.
    if (std::filesystem::is_directory(dir, ec)) mountDataFolder(dir, folder, true);
  }
}

namespace {
bool inSavedDataFolder(const std::string& name) {
  // The added slash keeps whole folder names apart: "data/level/a" matches, "data/levels/a" does
  // not.
  for (const char* folder : SAVED_DATA_FOLDERS)
    if (name.starts_with(std::string(folder) + "/")) return true;
  return false;
}
}  // namespace

bool writePersistFile(const std::string& filename, std::span<const uint8_t> bytes) {
  std::filesystem::path path = persistWritePath(filename);
  if (path.empty()) {
    logError("PlutoPersist: \"", filename, "\" is no file name the game may write");
    return false;
  }
  // Keeps create_directories from throwing; its outcome is not looked at, as the write below
  // decides success.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = writeServiceFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!ok) {
    logError("PlutoPersist: ", path.string(), " could not be written; the old file stays");
    return false;
  }
  // Mounting skips folders that do not exist, and this write may have just created one.
  if (!std::filesystem::path(filename).is_absolute() &&
      inSavedDataFolder(normaliseDataName(filename)))
    mountSavedDataFolders();
  return true;
}

}  // namespace quop
