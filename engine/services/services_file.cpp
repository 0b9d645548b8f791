#include "engine/services/services_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace quop {
namespace {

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

void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> readServiceFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    logWarning("Services: cannot read ", file.string());
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    logWarning("Services: cannot read ", file.string());
    return std::nullopt;
  }
  return out.str();
}

bool writeServiceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  tmp += concat(".tmp-", ::getpid(), "-", counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    logWarning("Services: cannot write ", file.string(), ": ", std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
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

bool appendServiceLine(const std::filesystem::path& file, std::string_view line) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    logWarning("Services: cannot append to ", file.string(), ": ", std::strerror(errno));
    return false;
  }
  std::string whole(line);
  whole += '\n';
  bool ok = writeAll(fd, whole);
  ok = ::close(fd) == 0 && ok;
  if (!ok) logWarning("Services: cannot append to ", file.string());
  return ok;
}

}  // namespace quop
