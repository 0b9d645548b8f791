// One running game per documents folder. The save record is kept in memory and written
// whole after every change, so two games on one folder would each overwrite the other's
// progress: the second one is told that the folder is in use and does not start.
#pragma once

#include <filesystem>
#include <string>

namespace quop {

inline constexpr const char* DOCUMENTS_LOCK_FILE = "quop.lock";

class DocumentsLock {
 public:
  DocumentsLock() = default;
  DocumentsLock(const DocumentsLock&) = delete;
  DocumentsLock& operator=(const DocumentsLock&) = delete;
  ~DocumentsLock() { release(); }

  enum class Result { Held, InUse, Unlockable };
  // Locks `folder` through its lock file for as long as this object lives (the system drops
  // the lock when the process ends in any way, a kill included). InUse when another holder
  // has it; Unlockable (with the reason in `why`) when the lock file cannot be made, which
  // leaves the folder as unguarded as before.
  Result acquire(const std::filesystem::path& folder, std::string& why);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace quop
