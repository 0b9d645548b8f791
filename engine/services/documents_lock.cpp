/*
 * Guards a folder with flock() on a lock file inside it, held through an open descriptor.
 * acquire() opens the file, checks its type and takes the lock without waiting. fd_ is set only
 * once the lock is held, so held() needs no system call.
 */
#include "engine/services/documents_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quop {

DocumentsLock::Result DocumentsLock::acquire(const std::filesystem::path& folder,
                                             std::string& why) {
  // Gives up an earlier lock first, so that fd_ is not overwritten while open.
  release();
  const std::filesystem::path file = folder / DOCUMENTS_LOCK_FILE;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    why = file.string() + ": " + std::strerror(errno);
    return Result::Unlockable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = file.string() + ": it is not a regular file";
    return Result::Unlockable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Kept now, because close() may change errno.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::InUse;
    why = file.string() + ": " + std::strerror(err);
    return Result::Unlockable;
  }
  fd_ = fd;
  return Result::Held;
}

void DocumentsLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops the lock; the file stays for the next run
  fd_ = -1;
}

}  // namespace quop
