// Names that the data tools turn into files of their output folder (a sound, a picture, an
// atlas, a standalone image): a relative path down the folder, as the game's data names
// are, so that no recipe writes outside it.
#pragma once

#include <string>
#include <string_view>

namespace quop::tools {

// Empty when `name` is fit to be a file below the output folder; else why not.
inline std::string dataNameError(std::string_view name) {
  const std::string quoted = "'" + std::string(name) + "'";
  if (name.empty()) return "a name must not be empty";
  if (name.front() == '/') return quoted + " is an absolute path; names stay inside the data";
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return quoted + " holds a backslash or a NUL";
  for (size_t i = 0; i <= name.size();) {
    size_t j = name.find('/', i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part.empty() || part == "." || part == "..")
      return quoted + " has an empty, '.' or '..' part; names stay inside the data";
    i = j + 1;
  }
  return {};
}

}  // namespace quop::tools
