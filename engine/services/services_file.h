// Files of the local platform services in the documents folder: whole-file reads of regular
// files of a bounded size, writes that a crash can never leave half done, and appends of
// whole lines.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quop {

// The most a service file may hold; no file the services write comes near it.
inline constexpr size_t MAX_SERVICE_FILE_BYTES = size_t{16} << 20;

enum class FileReadStatus { Read, Missing, Refused };

struct FileRead {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;
  std::string error;  // why it was refused: not a regular file, too large, a read error
};

// Reads a whole file, which must be a regular file of at most `maxBytes`. Opening never
// blocks (a FIFO or a device in its place is refused, not waited on) and the type and size
// are those of the file opened, not of the name. Logs nothing: callers say what falls back.
FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes);
// The file's bytes; nothing when it does not exist (quietly) or cannot be read or is no
// regular file of at most MAX_SERVICE_FILE_BYTES (logged).
std::optional<std::string> readServiceFile(const std::filesystem::path& file);
// Writes a temporary file beside `file` with `mode`, flushes it to the disk and renames it
// over `file`, so that readers see the old or the new content, never a part. False (and a
// log line) when it fails; the old file is then untouched.
bool writeServiceFile(const std::filesystem::path& file, std::string_view bytes,
                      mode_t mode = 0644);
// Removes the temporary files that writes cut short by a crash or a kill left in `folder`
// ("<name>.tmp-<process>-<count>"; the folders below are not looked into). Only for
// start-up, while no write is under way; gives how many were removed.
int removeWriteLeftovers(const std::filesystem::path& folder);
// Appends `line` (a line feed is added) in one write, creating the file when needed; a file
// of another kind than regular in its place is left alone (logged).
bool appendServiceLine(const std::filesystem::path& file, std::string_view line);

}  // namespace quop
