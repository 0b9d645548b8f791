// Files of the local platform services in the documents folder: whole-file reads, writes
// that a crash can never leave half done, and appends of whole lines.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quop {

// The file's bytes; nothing when it does not exist (quietly) or cannot be read (logged).
std::optional<std::string> readServiceFile(const std::filesystem::path& file);
// Writes a temporary file beside `file` with `mode`, flushes it to the disk and renames it
// over `file`, so that readers see the old or the new content, never a part. False (and a
// log line) when it fails; the old file is then untouched.
bool writeServiceFile(const std::filesystem::path& file, std::string_view bytes,
                      mode_t mode = 0644);
// Appends `line` (a line feed is added) in one write, creating the file when needed.
bool appendServiceLine(const std::filesystem::path& file, std::string_view line);

}  // namespace quop
