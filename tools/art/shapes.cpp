/*
 * Turns YAML shape entries into Canvas calls. drawShapes takes a list or a single entry and passes
 * each to drawOne, which wraps a Reader around it, applies its transform and draws the first shape
 * key it finds. Groups, definitions and nested 'draw' lists come back to drawShapes, groups and
 * definitions with their own copy of the variables, so changes never leak to the caller. The
 * static counters in DrawBudget are shared by the whole recursion, so only one picture may be
 * drawn at a time. Bad input throws RecipeError.
 */
#include "tools/art/shapes.h"

#include <algorithm>
#include <cmath>

#include "tools/art/figure.h"
#include "tools/art/recipe.h"
#include "tools/art/scenery.h"

namespace quop::art {

// Text that strtod reads to its end is a plain number; anything else goes to evalExpr. "12" is
// returned at once, while "12+j" stops at the plus sign and is evaluated. strtod also takes "nan"
// and "inf", so callers that need a finite value must check.
double numberOf(const YAML::Node& n, const Vars& vars) {
  if (!n.IsScalar()) throw RecipeError("a number was expected");
  const std::string& s = n.Scalar();
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() && *end == '\0') return v;
  return evalExpr(s, vars);
}

// Fractions are cut off, and hi + 1.0 lets them pass at the top as well: with hi 5, 5.9 gives 5
// and 6 throws. The negated test also refuses NaN, and the range check has to come before the
// cast, which is undefined for values an int can't hold.
int countOf(double v, int lo, int hi, const std::string& what) {
  if (!(v >= lo && v < hi + 1.0))
    throw RecipeError("'" + what + "' must be from " + std::to_string(lo) + " to " +
                      std::to_string(hi));
  return static_cast<int>(v);
}

double Reader::num(const char* key, double fallback) const {
  const YAML::Node n = node_[key];
  if (!n) return fallback;
  try {
    return numberOf(n, vars_);
  } catch (const RecipeError& e) {
    throw RecipeError(std::string("'") + key + "': " + e.what());
  }
}

// A missing key gives an empty list and a single number a list of one, so callers check the size
// to tell what was given.
std::vector<double> Reader::nums(const char* key) const {
  std::vector<double> out;
  const YAML::Node n = node_[key];
  if (!n) return out;
  if (!n.IsSequence()) return {num(key, 0)};
  for (const auto& e : n) out.push_back(numberOf(e, vars_));
  return out;
}

// Takes a flat list: [0, 0, 10, 0, 10, 5] is three points. A lone number counts as an odd list and
// throws.
std::vector<Pt> Reader::points(const char* key) const {
  auto v = nums(key);
  if (v.size() % 2) throw RecipeError(std::string("'") + key + "' needs pairs of numbers");
  std::vector<Pt> out;
  for (size_t i = 0; i + 1 < v.size(); i += 2) out.push_back({v[i], v[i + 1]});
  return out;
}

std::string Reader::text(const char* key, const std::string& fallback) const {
  const YAML::Node n = node_[key];
  return n && n.IsScalar() ? n.Scalar() : fallback;
}

Rgba Reader::color(const char* key, Rgba fallback) const {
  const YAML::Node n = node_[key];
  if (!n) return fallback;
  return env_.palette.parse(n.Scalar(), vars_);
}

// Width comes from the entry's 'lw', else from a variable of that name, which lets a definition or
// group set it for all its shapes, else 3. An invisible line forces it to 0, so code that widens a
// shape by the outline adds nothing.
Style Reader::style(Rgba defaultFill) const {
  Style s;
  s.fill = color("fill", defaultFill);
  auto lw = vars_.find("lw");
  s.width = num("lw", lw != vars_.end() ? lw->second : 3);
  std::string line = text("line", "auto");
  if (line == "auto")
    s.line = darken(s.fill, 0.55);
  else
    s.line = env_.palette.parse(line, vars_);
  if (s.line.none()) s.width = 0;
  return s;
}

namespace {

// What one picture's drawing may take: definitions that use each other (or themselves)
// nest without end, and aliases or repeats can multiply a list past any use. Far above
// what the game's pictures draw.
struct DrawBudget {
  static constexpr int MAX_DEPTH = 64;
  static constexpr long MAX_SHAPES = 200000;
  static inline int depth = 0;    // nested shape lists drawn now
  static inline long shapes = 0;  // shapes of the picture so far
  // One nested list; the outermost starts the count again.
  struct Level {
    Level() {
      if (depth == 0) shapes = 0;
      if (++depth > MAX_DEPTH) {
        // A destructor doesn't run for an object whose constructor threw, so this level's step
        // would never be undone and the next picture would not start at depth 0. The outer levels
        // still unwind, and their check for depth > 0 keeps them from going below it.
        depth = 0;
        throw RecipeError("shapes nested deeper than " + std::to_string(MAX_DEPTH) +
                          " (a definition that uses itself?)");
      }
    }
    ~Level() {
      if (depth > 0) --depth;
    }
  };
  // Counts entries before they are drawn, so groups and entries skipped by 'if' use up the budget
  // too.
  static void countShape() {
    if (++shapes > MAX_SHAPES)
      throw RecipeError("more than " + std::to_string(MAX_SHAPES) + " shapes in one picture");
  }
};

void drawOne(Canvas& cv, const YAML::Node& e, const Vars& vars, const DrawEnv& env);

// Applies at/rot/scale/alpha of an entry around `body`.
template <class F>
void transformed(Canvas& cv, const Reader& r, F&& body) {
  cv.push();
  auto at = r.nums("at");
  if (at.size() >= 2) cv.translate(at[0], at[1]);
  if (r.has("rot")) cv.rotate(r.num("rot", 0));
  double s = r.num("scale", 1);
  // 'scale' multiplies both axes and 'mirror' then flips x: scale 2 with sx 0.5 and mirror gives
  // -1 and 2.
  double sx = r.num("sx", 1) * s, sy = r.num("sy", 1) * s;
  if (r.text("mirror") == "true") sx = -sx;
  if (sx != 1 || sy != 1) cv.scale(sx, sy);
  if (r.has("alpha")) cv.multiplyAlpha(r.num("alpha", 1));
  body();
  cv.pop();
}

void drawStar(Canvas& cv, const Reader& r) {
  auto v = r.nums("star");
  if (v.size() < 3) throw RecipeError("'star' needs x, y, radius [, inner radius]");
  int points = countOf(r.num("points", 5), 2, 1000, "points");
  double inner = v.size() > 3 ? v[3] : v[2] * 0.45, rot = r.num("spin", 0);
  double round = r.num("round", 0);
  std::vector<Pt> pts;
  // Outer and inner corners alternate, starting straight up at -90 degrees; five points make ten
  // corners 36 degrees apart.
  for (int k = 0; k < 2 * points; ++k) {
    double a = (rot - 90) * M_PI / 180 + M_PI * k / points;
    double rad = k % 2 ? inner : v[2];
    pts.push_back({v[0] + rad * std::cos(a), v[1] + rad * std::sin(a)});
  }
  Style s = r.style();
  // Both strokes are centred on the same outline, the line's first. With round 3 and line width 2
  // they reach 5 and 3 outwards, which leaves a rim of 2.
  if (round > 0) {
    // Soft tips: the outline and fill drawn as thick round-joined strokes as well.
    cv.stroke(pts, s.line, 2 * round + 2 * s.width, true);
    cv.polygon(pts, {s.line, {0, 0, 0, 0}, 0});
    cv.stroke(pts, s.fill, 2 * round, true);
    cv.polygon(pts, {s.fill, {0, 0, 0, 0}, 0});
  } else {
    cv.polygon(pts, s);
  }
}

void drawArcLike(Canvas& cv, const Reader& r, bool pie) {
  auto v = r.nums(pie ? "pie" : "arc");
  if (v.size() < 5) throw RecipeError("'arc' and 'pie' need x, y, radius, from, to (degrees)");
  std::vector<Pt> pts;
  if (pie) pts.push_back({v[0], v[1]});
  // One segment per 6 degrees, so a quarter turn gets 15. The lower limit keeps short arcs curved,
  // the upper one bounds huge sweeps. 'to' may be less than 'from', which runs the arc backwards.
  int n = static_cast<int>(std::clamp(std::fabs(v[4] - v[3]) / 6, 4.0, 1000.0));
  if (!std::isfinite(v[4] - v[3])) throw RecipeError("'arc' and 'pie' need finite angles");
  for (int k = 0; k <= n; ++k) {
    double a = (v[3] + (v[4] - v[3]) * k / n) * M_PI / 180;
    pts.push_back({v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a)});
  }
  if (pie)
    cv.polygon(pts, r.style());
  else
    cv.stroke(pts, r.color("color", {0, 0, 0, 1}), r.num("w", 3));
}

void drawText(Canvas& cv, const Reader& r) {
  // The key is 'pos' because 'at' already moves the whole entry in transformed.
  auto at = r.nums("pos");
  double x = at.size() >= 2 ? at[0] : 0, y = at.size() >= 2 ? at[1] : 0;
  std::string face = r.text("face", "bold");
  FontFace f = face == "regular" ? FontFace::Regular
               : face == "serif" ? FontFace::Serif
               : face == "cjk"   ? FontFace::Cjk
                                 : FontFace::Bold;
  std::string al = r.text("align", "center"), va = r.text("valign", "middle");
  int align = al == "left" ? -1 : al == "right" ? 1 : 0;
  int valign = va == "top" ? -1 : va == "bottom" ? 1 : 0;
  Style s;
  s.fill = r.color("fill", {1, 1, 1, 1});
  s.line = r.color("line", {0, 0, 0, 0});
  s.width = r.num("lw", 3);
  double size = r.num("size", 24);
  std::string txt = r.text("text");
  // Shrink to fit a width when one is given.
  if (r.has("fit")) {
    double w = cv.textWidth(txt, size, f), fit = r.num("fit", 0);
    // Only shrinks, never enlarges: a text 120 wide with fit 80 goes from size 24 to 16.
    if (w > fit && w > 0) size *= fit / w;
  }
  cv.text(txt, x, y, size, f, align, valign, s);
}

void drawUse(Canvas& cv, const Reader& r, const Vars& vars, const DrawEnv& env) {
  std::string name = r.text("use");
  auto it = env.defs.find(name);
  if (it == env.defs.end()) throw RecipeError("no definition named '" + name + "'");
  // Later sources win: the caller's variables, then the definition's defaults, then the entry's
  // values. Both lists are evaluated with the caller's variables, not with `inner`: if the caller
  // has w = 10 and the entry gives h as w, h is 10 even where the definition defaults w to 5.
  Vars inner = vars;
  if (const YAML::Node d = it->second["vars"])
    for (const auto& kv : d) inner[kv.first.Scalar()] = numberOf(kv.second, vars);
  if (const YAML::Node given = r.node()["vars"])
    for (const auto& kv : given) inner[kv.first.Scalar()] = numberOf(kv.second, vars);
  // Texts (colours, labels, names of other definitions) go in as {key} substitutions.
  if (const YAML::Node with = r.node()["with"]) {
    std::map<std::string, std::string> values;
    for (const auto& kv : with) values[kv.first.Scalar()] = kv.second.Scalar();
    drawShapes(cv, substitute(it->second["draw"], values), inner, env);
    return;
  }
  drawShapes(cv, it->second["draw"], inner, env);
}

void drawGroup(Canvas& cv, const Reader& r, const Vars& vars, const DrawEnv& env) {
  int count = countOf(r.num("repeat", 1), 0, DrawBudget::MAX_SHAPES, "repeat");
  std::string var = r.text("var", "j");
  for (int j = 0; j < count; ++j) {
    Vars inner = vars;
    // Set before 'let', whose values are read with `inner` and so may use the counter and the lets
    // before them. 'repeat' itself sees only the outer variables. Nested groups need different
    // 'var' names if the inner one is to read the outer counter.
    inner[var] = j;
    if (const YAML::Node lets = r.node()["let"])
      for (const auto& kv : lets) inner[kv.first.Scalar()] = numberOf(kv.second, inner);
    // A new Reader for each round, so that 'if', 'at', 'rot' and the rest can depend on the
    // counter.
    Reader rj(r.node(), inner, env);
    if (rj.has("if") && rj.num("if", 1) == 0) continue;
    transformed(cv, rj, [&] { drawShapes(cv, r.node()["group"], inner, env); });
  }
}

void drawOne(Canvas& cv, const YAML::Node& e, const Vars& vars, const DrawEnv& env) {
  DrawBudget::countShape();
  if (!e.IsMap()) throw RecipeError("a shape must be a mapping");
  Reader r(e, vars, env);
  // Must come before 'if' and transformed: drawGroup applies both once per round, and here the
  // counter does not exist yet.
  if (r.has("group")) return drawGroup(cv, r, vars, env);
  if (r.has("if") && r.num("if", 1) == 0) return;
  // The order of the tests decides when an entry has several shape keys: one with both 'rect' and
  // 'text' draws just the rectangle.
  transformed(cv, r, [&] {
    if (r.has("rect")) {
      auto v = r.nums("rect");
      if (v.size() != 4) throw RecipeError("'rect' needs x, y, w, h");
      cv.roundRect(v[0], v[1], v[2], v[3], r.num("r", 0), r.style());
    } else if (r.has("circle")) {
      auto v = r.nums("circle");
      if (v.size() != 3) throw RecipeError("'circle' needs x, y, radius");
      cv.ellipse(v[0], v[1], v[2], v[2], r.style());
    } else if (r.has("ellipse")) {
      auto v = r.nums("ellipse");
      if (v.size() != 4) throw RecipeError("'ellipse' needs x, y, rx, ry");
      cv.ellipse(v[0], v[1], v[2], v[3], r.style());
    } else if (r.has("ring")) {
      auto v = r.nums("ring");
      if (v.size() != 4) throw RecipeError("'ring' needs x, y, radius, width");
      Style s = r.style();
      auto pts = Canvas::ellipsePoints(v[0], v[1], v[2], v[2], cv.segmentsFor(v[2]));
      // The outline is a wider ring underneath: width 4 with line width 3 is stroked 10 wide, then
      // covered by 4, leaving 3 on each side.
      if (s.width > 0) cv.stroke(pts, s.line, v[3] + 2 * s.width, true);
      cv.stroke(pts, s.fill, v[3], true);
    } else if (r.has("poly")) {
      cv.polygon(r.points("poly"), r.style());
    } else if (r.has("path")) {
      cv.stroke(r.points("path"), r.color("color", {0, 0, 0, 1}), r.num("w", 3),
                r.text("closed") == "true");
    } else if (r.has("capsule")) {
      cv.capsule(r.points("capsule"), r.num("w", 8), r.style());
    } else if (r.has("arc")) {
      drawArcLike(cv, r, false);
    } else if (r.has("pie")) {
      drawArcLike(cv, r, true);
    } else if (r.has("star")) {
      drawStar(cv, r);
    } else if (r.has("text")) {
      drawText(cv, r);
    } else if (r.has("grad")) {
      auto v = r.nums("grad");
      if (v.size() != 4) throw RecipeError("'grad' needs x, y, w, h");
      cv.gradient(v[0], v[1], v[2], v[3], r.color("from", {0, 0, 0, 1}),
                  r.color("to", {1, 1, 1, 1}), r.text("dir") == "horizontal");
    } else if (r.has("use")) {
      drawUse(cv, r, vars, env);
    } else if (r.has("figure")) {
      drawFigure(cv, r);
    } else if (r.has("scene")) {
      drawScenery(cv, r);
    } else if (r.has("draw")) {
      drawShapes(cv, e["draw"], vars, env);
    } else {
      throw RecipeError("a shape entry names no known shape");
    }
  });
}

}  // namespace

void drawShapes(Canvas& canvas, const YAML::Node& list, const Vars& vars, const DrawEnv& env) {
  if (!list.IsDefined() || list.IsNull()) return;
  // Has to be a named variable so that the level lasts until the function returns; an unnamed one
  // would end at once and nesting would go uncounted.
  DrawBudget::Level level;
  if (list.IsMap()) return drawOne(canvas, list, vars, env);
  if (!list.IsSequence()) throw RecipeError("'draw' must be a list of shapes");
  for (const auto& e : list) drawOne(canvas, e, vars, env);
}

}  // namespace quop::art
