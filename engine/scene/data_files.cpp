/*
 * Keeps a list of the folders mounted into PhysFS and reads whole files from the resulting tree.
 * Mounting starts PhysFS on demand, and the first use of the folder list registers a reset hook
 * that unmounts everything in it. Lookups and reads normalise the name first, so a name that
 * normalises to nothing counts as missing. PhysfsFiles points Allegro's own loaders at the same
 * tree while it lives.
 */
#include "engine/scene/data_files.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>

#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/services/device.h"

namespace quop {
namespace {

struct Mounts {
  std::vector<std::string> folders;
  bool hooked = false;
};

Mounts& mounts() {
  static Mounts m;
  if (!m.hooked) {
    m.hooked = true;
    addResetHook("dataFiles", [] { unmountDataFolders(); });
  }
  return m;
}

const char* physfsError() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

bool ensurePhysfs() {
  if (PHYSFS_isInit()) return true;
  if (PHYSFS_init("/proc/self/exe") || PHYSFS_init(nullptr)) return true;
  logError("Data: PhysFS failed to start: ", physfsError());
  return false;
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Empty when the link cannot be read. defaultDataFolder tests for that, since an empty path
  // joined with "data" would name the working folder instead.
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

bool mountDataFolder(const std::filesystem::path& folder, std::string_view mountPoint, bool ahead) {
  if (!ensurePhysfs()) return false;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  std::string dir = (ec ? folder : absolute).string();
  std::string point(mountPoint);
  // A folder already in the search path counts as success, whatever mount point or position is
  // asked for now, and is not listed twice.
  if (PHYSFS_getMountPoint(dir.c_str())) return true;
  // PhysFS takes a null mount point as the root of the tree; the last argument 0 prepends to the
  // search path and 1 appends.
  if (!PHYSFS_mount(dir.c_str(), point.empty() ? nullptr : point.c_str(), ahead ? 0 : 1)) {
    logError("Data: cannot mount ", dir, " at '", point, "': ", physfsError());
    return false;
  }
  mounts().folders.push_back(dir);
  logInfo("Data: mounted ", dir, " at '", point, "'");
  return true;
}

void unmountDataFolders() {
  auto& m = mounts();
  if (PHYSFS_isInit())
    for (const auto& dir : m.folders) PHYSFS_unmount(dir.c_str());
  m.folders.clear();
}

std::optional<std::filesystem::path> defaultDataFolder() {
  std::error_code ec;
  if (auto v = device().query("data")) {
    if (std::filesystem::is_directory(*v, ec)) return std::filesystem::path(*v);
    // A wrong folder in the query only warns; the search goes on with the other two places.
    logWarning("Data: the data folder ", *v, " set on the command line does not exist");
  }
  auto besideExe = executableFolder() / "data";
  if (!executableFolder().empty() && std::filesystem::is_directory(besideExe, ec)) return besideExe;
  if (std::filesystem::is_directory("data", ec)) return std::filesystem::path("data");
  return std::nullopt;
}

bool mountDefaultDataFolder() {
  auto folder = defaultDataFolder();
  if (!folder) {
    logError(
        "Data: no data folder found (next to the program, in the working folder, or "
        "--device data=FOLDER); pictures will show as placeholders");
    return false;
  }
  return mountDataFolder(*folder);
}

std::string normaliseDataName(std::string_view name) {
  std::string out;
  size_t i = 0;
  // Either slash ends a part. "/data//gfx/./a.png" splits into "", "data", "", "gfx", "." and
  // "a.png" and gives "data/gfx/a.png". After the last part i is name.size() + 1, which ends the
  // loop.
  while (i <= name.size()) {
    size_t j = name.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out.append(part);
    }
    i = j + 1;
  }
  return out;
}

bool dataFileExists(std::string_view name) {
  std::string n = normaliseDataName(name);
  if (n.empty() || !PHYSFS_isInit()) return false;
  PHYSFS_Stat st;
  return PHYSFS_stat(n.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR;
}

std::optional<std::string> readDataFile(std::string_view name) {
  if (!dataFileExists(name)) return std::nullopt;
  std::string n = normaliseDataName(name);
  PHYSFS_File* f = PHYSFS_openRead(n.c_str());
  if (!f) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    PHYSFS_sint64 got = PHYSFS_readBytes(f, buf, sizeof buf);
    if (got <= 0) break;
    out.append(buf, static_cast<size_t>(got));
  }
  PHYSFS_close(f);
  return out;
}

std::string dataFolderOf(std::string_view name) {
  auto slash = name.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// Allegro keeps the file interface per thread, so the scope must end on the thread that opened it.
// When PhysFS cannot start, the current interface stays in use.
PhysfsFiles::PhysfsFiles() : previous_(al_get_new_file_interface()) {
  if (ensurePhysfs()) al_set_physfs_file_interface();
}

PhysfsFiles::~PhysfsFiles() {
  if (previous_)
    al_set_new_file_interface(previous_);
  else
    al_set_standard_file_interface();
}

}  // namespace quop
