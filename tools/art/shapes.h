// The shape lists of the art recipes: each entry of a YAML list draws one shape (rect,
// circle, poly, star, text, gradient ...), a group of shapes, a named definition, a figure or
// a piece of scenery. Numbers may be expressions over the frame's variables (t, u, i, n and
// the recipe's own).
#pragma once

#include <yaml-cpp/yaml.h>

#include <map>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

namespace quop::art {

class PoseLibrary;

// What a shape list may refer to besides its own entries.
struct DrawEnv {
  Palette palette;
  std::map<std::string, YAML::Node, std::less<>> defs;  // name -> {draw: [...], vars: {...}}
  const PoseLibrary* poses = nullptr;
};

// Reads numbers, points and colours of one shape entry.
class Reader {
 public:
  Reader(const YAML::Node& node, const Vars& vars, const DrawEnv& env)
      : node_(node), vars_(vars), env_(env) {}

  bool has(const char* key) const { return static_cast<bool>(node_[key]); }
  double num(const char* key, double fallback) const;
  std::vector<double> nums(const char* key) const;
  std::vector<Pt> points(const char* key) const;
  std::string text(const char* key, const std::string& fallback = {}) const;
  Rgba color(const char* key, Rgba fallback) const;
  // Fill, outline ("auto": the fill darkened) and outline width of the entry.
  Style style(Rgba defaultFill = {1, 1, 1, 1}) const;
  const YAML::Node& node() const { return node_; }
  const Vars& vars() const { return vars_; }
  const DrawEnv& env() const { return env_; }

 private:
  const YAML::Node& node_;
  const Vars& vars_;
  const DrawEnv& env_;
};

double numberOf(const YAML::Node& n, const Vars& vars);
// `v` as a whole count from lo to hi (a fraction is cut off); RecipeError naming `what` for
// anything else, NaN included, so that no number of a recipe makes an endless loop.
int countOf(double v, int lo, int hi, const std::string& what);

// Draws every entry of `list` (a sequence, or a single map).
void drawShapes(Canvas& canvas, const YAML::Node& list, const Vars& vars, const DrawEnv& env);

}  // namespace quop::art
