/*
 * Builds one tab-separated line per event and hands it to the services file helper, working out
 * the path again on each call.
 */
#include "engine/services/analytics.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"
#include "engine/services/services_text.h"

namespace quop {

Analytics& analytics() {
  static Analytics a;
  return a;
}

std::filesystem::path Analytics::file() const {
  return device().documentsFolder() / "analytics.log";
}

void Analytics::logEvent(std::string_view name, const std::vector<std::string>& texts) {
  std::string line = dateTimeText() + "\t" + withoutControls(name);
  // Each text is cleaned before its tab is added, so a tab inside "a\tb" cannot start an extra
  // field.
  for (const auto& t : texts) line += "\t" + withoutControls(t);
  logDebug("Analytics: ", withoutControls(name));
  appendServiceLine(file(), line);
}

}  // namespace quop
