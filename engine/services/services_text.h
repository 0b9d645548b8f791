// Small text helpers shared by the local services' files and logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

// True when the text can stand as one field of a service file: not empty, no control
// characters (tabs and line feeds separate the fields and lines).
bool isServiceField(std::string_view text);
// The text with every control character turned into a blank.
std::string withoutControls(std::string_view text);
// Splits at every tab.
std::vector<std::string_view> splitFields(std::string_view line);
// The shortest text that reads back as the same number.
std::string numberText(double v);
// The whole text as a number; nothing when any of it is not.
std::optional<double> parseNumber(std::string_view text);
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace quop
