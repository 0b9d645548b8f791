// Analytics events: a name and a few texts, appended as one line to a log file of the
// documents folder. Nothing leaves the machine.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

class Analytics {
 public:
  // Appends "<date-time>\t<name>\t<text>..." (control characters become blanks).
  void logEvent(std::string_view name, const std::vector<std::string>& texts = {});
  std::filesystem::path file() const;
};

Analytics& analytics();

}  // namespace quop
