/*
 * Reads, replaces and appends to files with POSIX calls, so that the type checks apply to the
 * opened descriptor. writeServiceFile() passes its bytes through writeAll() to a temporary file,
 * flushes it, renames it and ends with syncFolder(); removeWriteLeftovers() finds by name the
 * temporaries that were never renamed. The writer and isWriteTemporary() have to agree on that
 * name pattern, so change both together.
 */
#include "engine/services/services_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

namespace quop {
namespace {

// write() may take only part of the bytes, so the loop goes on from `done`. An interrupting signal
// is no failure, but a return of 0 is, which keeps the loop from spinning.
bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// "<name>.tmp-<digits>-<digits>", as writeServiceFile names its temporary files.
bool isWriteTemporary(std::string_view name) {
  // The last mark counts, so "a.tmp-1-2.tmp-30-4" is judged by "30-4". A name that begins with its
  // last mark has no file name before it and is refused.
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  size_t dash = rest.find('-');
  auto digits = [](std::string_view d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

// The new name survives a power loss only once the folder itself is flushed. Failure is ignored
// here, as the file has already been replaced by then.
void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes) {
  FileRead r;
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // These two leave the status at Missing; any other error, such as a lack of permission, is
    // Refused.
    if (errno != ENOENT && errno != ENOTDIR) {
      r.status = FileReadStatus::Refused;
      r.error = std::strerror(errno);
    }
    return r;
  }
  // Stays Refused until the whole read has succeeded, so the failures below only need to set the
  // error text.
  r.status = FileReadStatus::Refused;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.error = "it is not a regular file";
  } else if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    r.error = concat("it holds ", st.st_size, " bytes, more than the ", maxBytes, " allowed");
  } else {
    // The size is read again as the bytes come: a file that grows meanwhile is cut off at
    // the limit and refused.
    r.bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      // The buffer starts one byte larger than the reported size, so an unchanged file reaches its
      // end without growing it. With 100 bytes reported there is room for 101; only when these
      // fill up does the buffer double, up to maxBytes + 1, where the extra byte proves that the
      // limit was passed.
      if (got == r.bytes.size()) {
        if (r.bytes.size() > maxBytes) break;
        r.bytes.resize(std::min(maxBytes + 1, r.bytes.size() * 2));
      }
      ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (r.error.empty() && got > maxBytes)
      r.error = concat("it holds more than the ", maxBytes, " bytes allowed");
    r.bytes.resize(got);
    if (r.error.empty()) r.status = FileReadStatus::Read;
  }
  ::close(fd);
  if (r.status != FileReadStatus::Read) r.bytes.clear();
  return r;
}

std::optional<std::string> readServiceFile(const std::filesystem::path& file) {
  FileRead r = readRegularFile(file, MAX_SERVICE_FILE_BYTES);
  if (r.status == FileReadStatus::Refused)
    logWarning("Services: cannot read ", file.string(), ": ", r.error);
  if (r.status != FileReadStatus::Read) return std::nullopt;
  return std::move(r.bytes);
}

bool writeServiceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  // The process and the count keep the names of concurrent writes apart, and O_EXCL makes the open
  // fail rather than write into a file that is already there.
  tmp += concat(".tmp-", ::getpid(), "-", counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    logWarning("Services: cannot write ", file.string(), ": ", std::strerror(errno));
    return false;
  }
  // The bytes have to be on the disk before the rename, or a crash could leave the final name on a
  // file without its content.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  // close() stands first so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    logWarning("Services: cannot write ", file.string(), ": ", std::strerror(err));
    return false;
  }
  syncFolder(file.parent_path());
  return true;
}

int removeWriteLeftovers(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  // With an error code, a folder that cannot be opened gives 0 instead of an exception.
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || !isWriteTemporary(it->path().filename().string())) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) {
      ++removed;
      logInfo("Services: removed ", it->path().string(), ", left by a write cut short");
    }
  }
  return removed;
}

bool appendServiceLine(const std::filesystem::path& file, std::string_view line) {
  // Without O_NONBLOCK a FIFO in the file's place would hold the game until a reader came.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    logWarning("Services: cannot append to ", file.string(), ": ", std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    logWarning("Services: cannot append to ", file.string(), ": it is not a regular file");
    return false;
  }
  // Joined first, so that the line and its end are handed over together. Nothing is flushed to the
  // disk here, so the newest lines can be lost in a power cut.
  std::string whole(line);
  whole += '\n';
  bool ok = writeAll(fd, whole);
  ok = ::close(fd) == 0 && ok;
  if (!ok) logWarning("Services: cannot append to ", file.string());
  return ok;
}

}  // namespace quop
