/*
 * Paints one procedural scene per call. drawScenery picks a painter by the entry's 'scene' text
 * and hands it a Params, which carries the settings the scenes share and the Reader for the
 * painter's own. Each painter seeds a fresh Rng from p.seed and takes its numbers in a fixed
 * order, so an added or moved draw changes what follows it. Clouds, trees, grass and stars repeat
 * pieces over the edges through wrapped, while hills and mountains end at the height they began. Y
 * grows downwards, so heights are subtracted from p.y.
 */
#include "tools/art/scenery.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/art/shapes.h"
#include "tools/art/skeleton.h"

namespace quop::art {
namespace {

// A small deterministic generator (the same numbers on every machine).
class Rng {
 public:
  // Seeds are held to +-10^9 where they are read, so that the start is a whole 64-bit
  // number; a negative one wraps round instead of converting with undefined behaviour.
  explicit Rng(double seed) : s_(startOf(seed * 7919 + 12345) | 1) {}
  static uint64_t startOf(double v) {
    return v >= 0 ? static_cast<uint64_t>(v) : static_cast<uint64_t>(static_cast<int64_t>(v));
  }
  // Xorshift step, then the top 53 bits scaled by 2^-53, which a double holds exactly; the result
  // is at least 0 and below 1.
  double next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return (s_ >> 11) * (1.0 / 9007199254740992.0);
  }
  // Takes exactly one number even when a equals b, so setting amp to 0 flattens a scene without
  // moving its pieces sideways.
  double range(double a, double b) { return a + (b - a) * next(); }

 private:
  // Must not be 0, which xorshift maps to itself for ever. The | 1 in the constructor sees to
  // that: seed 1 gives 7919 + 12345 = 20264, stored as 20265.
  uint64_t s_;
};

// Settings read once per scene. It keeps a reference to the Reader, so it must not outlive the
// drawScenery call that built it.
struct Params {
  const Reader& r;
  double w, h, y, amp, seed;
  Rgba fill, line;
  double lw;
  int count;
  bool wrap;
};

// The test is written as a negated <= so that NaN, which fails each comparison, is refused too.
double seedOf(const Reader& r) {
  const double seed = r.num("seed", 1);
  if (!(std::fabs(seed) <= 1e9)) throw RecipeError("'seed' must be from -1000000000 to 1000000000");
  return seed;
}

// Only the count default differs by scene. The braces fill the members in declaration order, so
// the two lists must be changed together.
Params params(const Reader& r, int defaultCount) {
  Style s = r.style({0.5f, 0.7f, 0.4f, 1});
  return {r,
          r.num("w", 1024),
          r.num("h", 200),
          r.num("y", 100),
          r.num("amp", 30),
          seedOf(r),
          s.fill,
          s.line,
          s.width,
          countOf(r.num("count", defaultCount), 0, 100000, "count"),
          r.text("wrap", "true") == "true"};
}

// Calls `draw(x)` at x and, for tiling pictures, at x ± w when the piece reaches over an edge.
void wrapped(const Params& p, double x, double reach, const std::function<void(double)>& draw) {
  // `draw` runs up to three times for one piece, so callers pick their random numbers before the
  // call; numbers taken inside would make the copies differ and the seam show. `reach` must cover
  // the piece's half width, or a part cut off at one edge goes missing at the other.
  draw(x);
  if (!p.wrap) return;
  if (x - reach < 0) draw(x + p.w);
  if (x + reach > p.w) draw(x - p.w);
}

// A band whose top edge is a sum of sines with whole periods over w, filled down to y + h.
void hills(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  int waves = countOf(p.r.num("waves", 3), 0, 1000, "waves");
  struct Wave {
    double k, ph, a;
  };
  // Whole k makes the curve end at the height it began, which lets the picture tile. The first
  // wave gets k of 1 or 2, the second 1 to 3, and so on. Later waves are flatter: amp 30 gives 30,
  // 15.8 and 10.7, so the hills together can rise above amp.
  std::vector<Wave> ws;
  for (int i = 0; i < waves; ++i)
    ws.push_back(
        {std::floor(rng.range(1, 2.5 + i * 1.5)), rng.range(0, 2 * M_PI), p.amp / (1 + i * 0.9)});
  std::vector<Pt> pts;
  const int n = 96;
  for (int i = 0; i <= n; ++i) {
    double x = p.w * i / n, y = p.y;
    // The sine is shifted to 0..1, so with a positive amp waves only lift the edge above p.y. With
    // no waves it is a flat line.
    for (const Wave& wv : ws) y -= wv.a * (0.5 + 0.5 * std::sin(2 * M_PI * wv.k * x / p.w + wv.ph));
    pts.push_back({x, y});
  }
  std::vector<Pt> poly = pts;
  poly.push_back({p.w, p.y + p.h});
  poly.push_back({0, p.y + p.h});
  // Filled without an outline, as that would also run down the sides and along the bottom; the
  // line is stroked on the top edge alone.
  cv.polygon(poly, {p.fill, {0, 0, 0, 0}, 0});
  if (!p.line.none()) cv.stroke(pts, p.line, p.lw);
}

// Jagged peaks with snowy tops.
void mountains(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  std::vector<Pt> pts{{0, p.y}};
  int peaks = std::max(2, p.count);
  double step = p.w / peaks;
  std::vector<Pt> tops;
  for (int i = 0; i < peaks; ++i) {
    // The shift of at most a fifth of a step keeps each peak between 0.3 and 0.7 of its slot, so
    // the points stay in order from left to right and the edge can't fold back.
    double px = step * (i + 0.5) + rng.range(-step * 0.2, step * 0.2);
    double py = p.y - p.amp * rng.range(0.55, 1.0);
    pts.push_back({px, py});
    tops.push_back({px, py});
    pts.push_back({step * (i + 1), p.y - p.amp * rng.range(0.05, 0.3)});
  }
  // The last valley is put back to p.y, the height of the first point, so that the two edges meet
  // when tiled.
  pts.back().y = p.y;
  std::vector<Pt> poly = pts;
  poly.push_back({p.w, p.y + p.h});
  poly.push_back({0, p.y + p.h});
  cv.polygon(poly, {p.fill, {0, 0, 0, 0}, 0});
  if (!p.line.none()) cv.stroke(pts, p.line, p.lw);
  Rgba snow = p.r.color("snow", {0, 0, 0, 0});
  if (snow.none()) return;
  for (Pt t : tops) {
    double d = p.amp * 0.22;
    cv.polygon({t,
                {t.x + d * 0.8, t.y + d},
                {t.x + d * 0.3, t.y + d * 0.8},
                {t.x, t.y + d * 1.1},
                {t.x - d * 0.35, t.y + d * 0.8},
                {t.x - d * 0.8, t.y + d}},
               {snow, {0, 0, 0, 0}, 0});
  }
}

// `s` scales the whole puff around (x, y). The bumps reach 1.55 s to the left and 1.5 s to the
// right, plus the outline; clouds passes 2 s as the reach to cover this.
void cloud(Canvas& cv, double x, double y, double s, const Style& st) {
  const double bumps[][3] = {{-1.0, 0.25, 0.55}, {-0.45, -0.15, 0.7}, {0.25, -0.25, 0.8},
                             {0.9, 0.1, 0.6},    {0.3, 0.35, 0.6},    {-0.4, 0.35, 0.55}};
  // outline pass first, then the fill, so that the bumps merge into one puff
  if (!st.line.none())
    for (auto& b : bumps)
      cv.ellipse(x + b[0] * s, y + b[1] * s, b[2] * s + st.width, b[2] * s * 0.85 + st.width,
                 {st.line, {}, 0});
  for (auto& b : bumps)
    cv.ellipse(x + b[0] * s, y + b[1] * s, b[2] * s, b[2] * s * 0.85, {st.fill, {}, 0});
  cv.ellipse(x - 0.2 * s, y - 0.3 * s, 0.45 * s, 0.2 * s, {lighten(st.fill, 0.5), {}, 0});
}

void clouds(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  double size = p.r.num("size", 40);
  for (int i = 0; i < p.count; ++i) {
    // One cloud per slot of w / count keeps them spread out: with 5 over 1024 the first lands
    // between 20.5 and 184.3. A count of 0 skips the loop, so nothing is divided by it.
    double x = p.w * (i + rng.range(0.1, 0.9)) / p.count;
    double y = p.y + rng.range(-p.amp, p.amp);
    double s = size * rng.range(0.7, 1.3);
    wrapped(p, x, s * 2, [&](double xx) { cloud(cv, xx, y, s, {p.fill, p.line, p.lw}); });
  }
}

// Stands on (x, y) and grows upwards. `s` is a scale more than a height, since a pine's tip
// reaches 1.31 s. A kind other than pine or palm gives the round tree, the only one that uses
// `rng`.
void tree(Canvas& cv, double x, double y, double s, const std::string& kind, const Params& p,
          Rng& rng) {
  Rgba trunk = p.r.color("trunk", darken(p.fill, 0.45));
  Style leaf{p.fill, p.line, p.lw};
  if (kind == "pine") {
    cv.roundRect(x - s * 0.08, y - s * 0.3, s * 0.16, s * 0.32, 0, {trunk, p.line, p.lw});
    for (int k = 0; k < 3; ++k) {
      // Tiers go from the bottom up, each narrower and painted over the tip of the one below: the
      // first ends at 0.67 s, the second starts at 0.5 s.
      double top = y - s * (0.55 + k * 0.32), bot = y - s * (0.2 + k * 0.3);
      double half = s * (0.42 - k * 0.1);
      cv.polygon({{x, top - s * 0.12}, {x + half, bot}, {x - half, bot}}, leaf);
    }
  } else if (kind == "palm") {
    cv.capsule({{x, y}, {x + s * 0.1, y - s * 0.5}, {x + s * 0.05, y - s}}, s * 0.09,
               {trunk, p.line, p.lw});
    for (int k = 0; k < 5; ++k) {
      // Fronds fan from -160 to -20 degrees, where -90 is straight up. The added 0.15 s lowers the
      // tips, so the outer two droop just below the crown while the middle one stays 0.15 s above
      // it.
      double a = (-160 + k * 35) * M_PI / 180;
      Pt tip{x + std::cos(a) * s * 0.55, y - s + std::sin(a) * s * 0.3 + s * 0.15};
      cv.polygon({{x, y - s},
                  {(x + tip.x) / 2, (y - s + tip.y) / 2 - s * 0.1},
                  tip,
                  {(x + tip.x) / 2, (y - s + tip.y) / 2 + s * 0.04}},
                 leaf);
    }
  } else {  // round
    cv.capsule({{x, y}, {x, y - s * 0.45}}, s * 0.12, {trunk, p.line, p.lw});
    double r = s * rng.range(0.3, 0.38);
    cv.ellipse(x, y - s * 0.62, r, r * 0.95, leaf);
    cv.ellipse(x - r * 0.3, y - s * 0.7, r * 0.4, r * 0.3, {lighten(p.fill, 0.18), {}, 0});
  }
}

void trees(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  std::string kind = p.r.text("kind", "round");
  double size = p.r.num("size", 80);
  for (int i = 0; i < p.count; ++i) {
    double x = p.w * (i + rng.range(0.15, 0.85)) / p.count;
    double s = size * rng.range(0.75, 1.2);
    double y = p.y + rng.range(0, p.amp);
    wrapped(p, x, s * 0.6, [&](double xx) {
      // Seeded afresh for each call, so a tree and its copy over the edge get the same crown;
      // sharing `rng` would give them different ones and shift the trees after them.
      Rng local(p.seed * 31 + i);
      tree(cv, xx, y, s, kind, p, local);
    });
  }
}

// Blades of grass along y, or flowers when `flowers` is given.
void grass(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  double height = p.r.num("size", 14);
  for (int i = 0; i < p.count; ++i) {
    double x = p.w * (i + rng.range(0, 1)) / p.count, hgt = height * rng.range(0.6, 1.3);
    double lean = rng.range(-0.35, 0.35) * hgt;
    wrapped(p, x, hgt, [&](double xx) {
      cv.polygon({{xx - 2.5, p.y}, {xx + lean, p.y - hgt}, {xx + 2.5, p.y}},
                 {p.fill, {0, 0, 0, 0}, 0});
    });
  }
  Rgba flower = p.r.color("flowers", {0, 0, 0, 0});
  if (flower.none()) return;
  // Whole division: 60 blades give 10 blooms, 5 give none. Blooms take their numbers after the
  // blades, so adding 'flowers' leaves the grass unchanged, while another blade count moves the
  // blooms.
  int blooms = countOf(p.r.num("blooms", p.count / 6), 0, 100000, "blooms");
  for (int i = 0; i < blooms; ++i) {
    double x = rng.range(0, p.w), y = p.y - rng.range(2, height);
    wrapped(p, x, 5, [&](double xx) {
      for (int k = 0; k < 5; ++k) {
        double a = 2 * M_PI * k / 5;
        cv.ellipse(xx + std::cos(a) * 2.6, y + std::sin(a) * 2.6, 2, 2, {flower, {}, 0});
      }
      cv.ellipse(xx, y, 1.5, 1.5, {{1, 0.9f, 0.3f, 1}, {}, 0});
    });
  }
}

void stars(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  double size = p.r.num("size", 2.5);
  for (int i = 0; i < p.count; ++i) {
    double x = rng.range(0, p.w), y = p.y + rng.range(0, p.h), s = size * rng.range(0.4, 1.2);
    Rgba c = p.fill;
    c.a *= static_cast<float>(rng.range(0.5, 1));
    wrapped(p, x, s * 3, [&](double xx) {
      // s runs from 0.4 to 1.2 of size, so about three in eight stars get the four-pointed shape
      // and the rest are dots.
      if (s > size * 0.9) {
        cv.polygon({{xx, y - s * 2.2},
                    {xx + s * 0.5, y - s * 0.5},
                    {xx + s * 2.2, y},
                    {xx + s * 0.5, y + s * 0.5},
                    {xx, y + s * 2.2},
                    {xx - s * 0.5, y + s * 0.5},
                    {xx - s * 2.2, y},
                    {xx - s * 0.5, y - s * 0.5}},
                   {c, {}, 0});
      } else {
        cv.ellipse(xx, y, s * 0.6, s * 0.6, {c, {}, 0});
      }
    });
  }
}

// Rows of bricks (or stones) filling a w x h box from (0, y).
void bricks(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  double bw = p.r.num("bw", 32), bh = p.r.num("bh", 16);
  // A brick of no size would take an endless row.
  if (!(bw >= 1 && bh >= 1)) throw RecipeError("'bw' and 'bh' must be 1 or more");
  // Called for its check alone, before anything is drawn: it bounds rows times bricks per row,
  // which may be too many even if each is in range. The defaults give 13 * 32 = 416.
  countOf(std::ceil(p.h / bh) * std::ceil(p.w / bw), 0, 100000, "bricks");
  Rgba mortar = p.r.color("mortar", darken(p.fill, 0.35));
  cv.roundRect(0, p.y, p.w, p.h, 0, {mortar, {}, 0});
  int rows = countOf(std::ceil(p.h / bh), 0, 100000, "rows");
  for (int row = 0; row < rows; ++row) {
    // Odd rows start half a brick to the left, and the max and min below cut them at the picture's
    // edges. The 1.5 taken off each side leaves joints of 3 between bricks.
    double off = row % 2 ? bw / 2 : 0;
    for (double x = -off; x < p.w; x += bw) {
      Rgba c = mixColors(p.fill, darken(p.fill, 0.2), rng.next());
      double x0 = std::max(x + 1.5, 0.0), x1 = std::min(x + bw - 1.5, p.w);
      double y0 = p.y + row * bh + 1.5, y1 = std::min(p.y + (row + 1) * bh - 1.5, p.y + p.h);
      if (x1 > x0 && y1 > y0) cv.roundRect(x0, y0, x1 - x0, y1 - y0, 2, {c, {}, 0});
    }
  }
}

// Vertical or horizontal planks with nails.
void planks(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  bool vertical = p.r.text("dir", "horizontal") == "vertical";
  double pw = p.r.num("pw", 16);
  double len = vertical ? p.w : p.h;
  if (!(pw >= 1)) throw RecipeError("'pw' must be 1 or more");
  int n = countOf(std::ceil(len / pw), 0, 100000, "planks");
  for (int i = 0; i < n; ++i) {
    Rgba c = mixColors(p.fill, darken(p.fill, 0.18), rng.next());
    // The last plank takes what is left: with 200 to fill and 16 each there are 13, the last only
    // 8 wide.
    double a = i * pw, b = std::min(len, a + pw);
    if (vertical)
      cv.roundRect(a, p.y, b - a, p.h, 1.5, {c, darken(p.fill, 0.5), 1.2});
    else
      cv.roundRect(0, p.y + a, p.w, b - a, 1.5, {c, darken(p.fill, 0.5), 1.2});
  }
}

// A small plant or rock for the foreground decoration set; `kind` picks the shape family.
void plant(Canvas& cv, const Params& p) {
  Rng rng(p.seed);
  std::string kind = p.r.text("kind", "bush");
  double s = p.r.num("size", 40), x = p.r.num("x", 0), y = p.y;
  Style st{p.fill, darken(p.fill, 0.55), 2.2};
  if (kind == "bush") {
    // Three to five blobs, since range stays below 3 and the cast drops the fraction. Subtracting
    // (n - 1) / 2.0 centres the row on x: offsets -1, 0, 1 for three.
    int n = 3 + static_cast<int>(rng.range(0, 3));
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < n; ++i) {
        double bx = x + (i - (n - 1) / 2.0) * s * 0.32, r = s * rng.range(0.26, 0.36);
        double by = y - r * 0.8 - (i % 2) * s * 0.12;
        if (pass == 0)
          cv.ellipse(bx, by, r + st.width, r * 0.9 + st.width, {st.line, {}, 0});
        else
          cv.ellipse(bx, by, r, r * 0.9, {st.fill, {}, 0});
      }
  } else if (kind == "flower") {
    int stems = 1 + static_cast<int>(rng.range(0, 3));
    Rgba petal = p.r.color("petal", {0.95f, 0.4f, 0.5f, 1});
    for (int i = 0; i < stems; ++i) {
      double fx = x + (i - (stems - 1) / 2.0) * s * 0.3, fh = s * rng.range(0.6, 1.0);
      cv.capsule({{fx, y}, {fx + rng.range(-4, 4), y - fh}}, 2.5, st);
      cv.ellipse(fx - 5, y - fh * 0.45, 5, 2.4, st);
      for (int k = 0; k < 6; ++k) {
        double a = 2 * M_PI * k / 6;
        cv.ellipse(fx + std::cos(a) * 5, y - fh + std::sin(a) * 5, 4, 4, outlined(petal));
      }
      cv.ellipse(fx, y - fh, 3.5, 3.5, outlined({1, 0.85f, 0.25f, 1}));
    }
  } else if (kind == "rock") {
    std::vector<Pt> pts;
    for (int i = 0; i < 9; ++i) {
      // Nine points over the upper half turn, from left to right; the polygon closes itself along
      // y, which gives the rock a flat base.
      double a = M_PI + M_PI * i / 8, r = s * rng.range(0.35, 0.5);
      pts.push_back({x + std::cos(a) * r * 1.3, y + std::sin(a) * r});
    }
    cv.polygon(pts, st);
    cv.ellipse(x - s * 0.12, y - s * 0.28, s * 0.12, s * 0.06, {lighten(p.fill, 0.3), {}, 0});
  } else if (kind == "mushroom") {
    Rgba cap = p.r.color("petal", {0.85f, 0.2f, 0.2f, 1});
    cv.roundRect(x - s * 0.1, y - s * 0.45, s * 0.2, s * 0.45, s * 0.06,
                 outlined({0.96f, 0.92f, 0.85f, 1}));
    cv.ellipse(x, y - s * 0.5, s * 0.36, s * 0.22, outlined(cap));
    for (int k = 0; k < 3; ++k)
      cv.ellipse(x - s * 0.18 + k * s * 0.18, y - s * 0.56 - (k % 2) * s * 0.05, s * 0.05, s * 0.04,
                 {{1, 1, 1, 1}, {}, 0});
  } else if (kind == "fern") {
    for (int k = -2; k <= 2; ++k) {
      // Five leaves, 28 degrees apart around straight up, the outer ones shorter: 0.76, 0.88 and 1
      // times s towards the middle.
      double a = (-90 + k * 28) * M_PI / 180, len = s * (1 - std::fabs(k) * 0.12);
      Pt tip{x + std::cos(a) * len * 0.8, y + std::sin(a) * len};
      cv.polygon({{x - 2, y},
                  {(x + tip.x) / 2 - 5, (y + tip.y) / 2},
                  tip,
                  {(x + tip.x) / 2 + 5, (y + tip.y) / 2},
                  {x + 2, y}},
                 st);
    }
  } else {
    throw RecipeError("unknown plant kind '" + kind + "'");
  }
}

}  // namespace

// The number given to params is the default count. Hills, bricks, planks and plant never read
// p.count, so theirs is 0.
void drawScenery(Canvas& cv, const Reader& r) {
  std::string kind = r.text("scene");
  if (kind == "hills") return hills(cv, params(r, 0));
  if (kind == "mountains") return mountains(cv, params(r, 5));
  if (kind == "clouds") return clouds(cv, params(r, 5));
  if (kind == "trees") return trees(cv, params(r, 8));
  if (kind == "grass") return grass(cv, params(r, 60));
  if (kind == "stars") return stars(cv, params(r, 60));
  if (kind == "bricks") return bricks(cv, params(r, 0));
  if (kind == "planks") return planks(cv, params(r, 0));
  if (kind == "plant") return plant(cv, params(r, 0));
  throw RecipeError("unknown scene '" + kind + "'");
}

}  // namespace quop::art
