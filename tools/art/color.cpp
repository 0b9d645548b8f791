/*
 * Turns the colour texts of recipes into Rgba values and does the blending behind the colour
 * functions. Parsing is recursive: a colour argument or a palette name goes back through parseAt
 * one level deeper, while number arguments go to evalExpr with the same variables. Text that
 * cannot be read ends in a RecipeError.
 */
#include "tools/art/color.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quop::art {
namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits "f(a, b, c)" arguments at top-level commas.
std::vector<std::string_view> splitArgs(std::string_view inner) {
  // Commas inside nested parentheses do not split: "dark(red, 0.2), blue, 0.5" gives three parts.
  // Empty input still gives one empty part.
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '(') ++depth;
    if (inner[i] == ')') --depth;
    if (inner[i] == ',' && depth == 0) {
      out.push_back(trim(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(trim(inner.substr(start)));
  return out;
}

}  // namespace

Rgba darken(Rgba c, double f) {
  float k = clamp01(1 - f);
  return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba lighten(Rgba c, double f) {
  float k = clamp01(f);
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Rgba mixColors(Rgba a, Rgba b, double f) {
  float k = clamp01(f);
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
          a.a + (b.a - a.a) * k};
}

Rgba Palette::parse(std::string_view text, const Vars& vars) const {
  return parseAt(text, vars, 0);
}

Rgba Palette::parseAt(std::string_view text, const Vars& vars, int depth) const {
  // The limit stops palette names that lead back to themselves, but honest nesting counts too. A
  // name defined as itself is looked up 17 times, then refused.
  if (depth > 16) throw RecipeError("colour '" + std::string(text) + "' refers to itself");
  std::string_view s = trim(text);
  if (s.empty() || s == "none") return {0, 0, 0, 0};
  if (s.front() == '#') {
    std::string_view h = s.substr(1);
    std::vector<int> d;
    for (char c : h) {
      int v = hexDigit(c);
      if (v < 0) throw RecipeError("colour '" + std::string(s) + "' has a bad digit");
      d.push_back(v);
    }
    auto pair = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
    if (d.size() == 3) return {d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, 1};
    if (d.size() == 6) return {pair(0), pair(2), pair(4), 1};
    if (d.size() == 8) return {pair(0), pair(2), pair(4), pair(6)};
    throw RecipeError("colour '" + std::string(s) + "' needs 3, 6 or 8 hex digits");
  }
  auto open = s.find('(');
  if (open != std::string_view::npos && s.back() == ')') {
    std::string_view fn = trim(s.substr(0, open));
    auto args = splitArgs(s.substr(open + 1, s.size() - open - 2));
    auto color = [&](size_t i) { return parseAt(args.at(i), vars, depth + 1); };
    auto number = [&](size_t i) { return evalExpr(args.at(i), vars); };
    auto need = [&](size_t n) {
      if (args.size() != n)
        throw RecipeError("colour function " + std::string(fn) + " takes " + std::to_string(n) +
                          " arguments");
    };
    // The comma operator runs the count check first, so a wrong number of arguments gets this
    // message and not an exception from args.at.
    if (fn == "dark") return need(2), darken(color(0), number(1));
    if (fn == "light") return need(2), lighten(color(0), number(1));
    if (fn == "mix") return need(3), mixColors(color(0), color(1), number(2));
    // Just the chosen branch is parsed, so an unknown colour in the other one goes unnoticed until
    // the condition changes.
    if (fn == "if") return need(3), number(0) != 0 ? color(1) : color(2);
    if (fn == "alpha") {
      need(2);
      Rgba c = color(0);
      c.a = clamp01(c.a * number(1));
      return c;
    }
    throw RecipeError("unknown colour function '" + std::string(fn) + "'");
  }
  // Names are resolved at each parse, so a palette entry may refer to one that is defined later.
  if (auto it = named_.find(s); it != named_.end()) return parseAt(it->second, vars, depth + 1);
  throw RecipeError("unknown colour '" + std::string(s) + "'");
}

}  // namespace quop::art
