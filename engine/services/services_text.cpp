/*
 * Checks, splits and converts the text of tab-separated service files. The number helpers use
 * to_chars and from_chars, which ignore the locale, so a file reads the same under any language
 * setting.
 */
#include "engine/services/services_text.h"

#include <charconv>
#include <cmath>

namespace quop {
namespace {
// Without the cast, a UTF-8 byte of 0x80 or above would be negative where char is signed and pass
// for a control character.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
}  // namespace

bool isServiceField(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (isControl(c)) return false;
  return true;
}

std::string withoutControls(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (isControl(c)) c = ' ';
  return out;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    // Empty fields are kept, and an empty line gives one empty field. The views point into the
    // caller's text, which has to outlive them.
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

std::string numberText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also accepts "inf" and "nan", hence the last test.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<int64_t> parseInteger(std::string_view text) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace quop
