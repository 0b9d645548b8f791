// Small sound files that audio tests write into their documents folder.
#pragma once

#include <filesystem>
#include <string>

namespace quop {

// Writes a mono 16-bit WAV tone of `seconds` at 8000 Hz and returns its path as text.
std::string writeToneWav(const std::filesystem::path& dir, const std::string& name, double seconds);
// Writes `bytes` as a file and returns its path as text.
std::string writeBytes(const std::filesystem::path& dir, const std::string& name,
                       const std::string& bytes);

}  // namespace quop
