// Colours of the art recipes: "#rgb", "#rrggbb", "#rrggbbaa", names of the palette, and the
// functions dark(c, f), light(c, f), mix(a, b, f), alpha(c, a) and if(cond, a, b) over them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/art/expr.h"

namespace quop::art {

// Straight (not premultiplied) colour, each part 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  bool none() const { return a <= 0; }
};

Rgba darken(Rgba c, double f);
Rgba lighten(Rgba c, double f);
Rgba mixColors(Rgba a, Rgba b, double f);

class Palette {
 public:
  void define(const std::string& name, const std::string& value) { named_[name] = value; }
  // "none" (or an empty text) is fully transparent. Numbers inside functions may be
  // expressions over `vars`.
  Rgba parse(std::string_view text, const Vars& vars) const;

 private:
  Rgba parseAt(std::string_view text, const Vars& vars, int depth) const;
  std::map<std::string, std::string, std::less<>> named_;
};

}  // namespace quop::art
