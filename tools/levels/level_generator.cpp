#include "tools/levels/level_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quop::levels {
namespace {

constexpr double kStartTop = 600;
constexpr double kHeroHalf = 35;  // the hero's origin stands this far above the ground

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
  return buf;
}

// The level as it is laid, left to right.
class Layout {
 public:
  explicit Layout(const LevelPlan& plan) : plan_(plan), rng_(plan.seed) {}

  std::string text() {
    lay();
    std::ostringstream out;
    out << "# " << plan_.teaches << "\n";
    out << "# A first draft from quop_levels generate (seed " << plan_.seed << ", difficulty "
        << plan_.difficulty << "), edited by hand where it reads better.\n";
    if (!plan_.title.empty()) out << "title: " << plan_.title << "\n";
    out << "spawn: [150, " << num(kStartTop) << "]\n";
    out << "goal: [" << num(goal_.first) << ", " << num(goal_.second) << "]\n";
    section(out, "ground", ground_);
    section(out, "spikes", spikes_);
    section(out, "walls", walls_);
    section(out, "turns", turns_);
    section(out, "ladders", ladders_);
    section(out, "apples", apples_);
    section(out, "switches", switches_);
    section(out, "holdswitches", holdSwitches_);
    section(out, "pressureplates", plates_);
    section(out, "doors", doors_);
    section(out, "ghosts", ghosts_);
    section(out, "movers", movers_);
    section(out, "hammers", hammers_);
    section(out, "boots", boots_);
    section(out, "bumpers", bumpers_);
    section(out, "holes", holes_);
    section(out, "portals", portals_);
    section(out, "fragile", fragile_);
    section(out, "conveyors", conveyors_);
    section(out, "stones", stones_);
    section(out, "stars", chooseStars());
    section(out, "coins", coins_);
    section(out, "route", route_);
    return out.str();
  }

 private:
  struct Spot {
    double x, y;
  };

  double uniform() { return static_cast<double>(rng_()) / 4294967296.0; }
  // A size within [lo, hi]: the difficulty sets where, a little chance spreads it.
  double sized(double given, double lo, double hi) {
    if (given > 0) return given;
    double t = std::clamp(plan_.difficulty + (uniform() - 0.5) * 0.3, 0.0, 1.0);
    return std::round((lo + (hi - lo) * t) / 10) * 10;
  }

  static void section(std::ostringstream& out, const char* name,
                      const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    out << name << ":\n";
    for (const std::string& l : lines) out << "  - " << l << "\n";
  }

  // The ground under the hero now runs from stripFrom_ to x_ at top_.
  void closeStrip(double bottom = -1) {
    if (x_ > stripFrom_) {
      double b = bottom > 0 ? bottom : std::max(top_ + 64, floor_);
      ground_.push_back(b > top_ + 64
                            ? "{from: " + num(stripFrom_) + ", to: " + num(x_) +
                                  ", top: " + num(top_) + ", bottom: " + num(b) + "}"
                            : "[" + num(stripFrom_) + ", " + num(x_) + ", " + num(top_) + "]");
    }
    stripFrom_ = x_;
  }
  void press(double at, int hold, const std::string& extra = {}) {
    route_.push_back("{at: " + num(at) + ", hold: " + std::to_string(hold) + extra + "}");
  }
  void coinRow(double from, double to, double y) {
    int n = static_cast<int>((to - from) / 70);
    if (n < 2) return;
    double dx = (to - from) / n;
    coins_.push_back("{x: " + num(from + dx / 2) + ", y: " + num(y) +
                     ", count: " + std::to_string(n) + ", dx: " + num(dx) + "}");
  }
  // Coins along a jump's arc from a to b peaking `rise` above `base`.
  void coinArc(double a, double b, double base, double rise, int n) {
    for (int i = 0; i < n; ++i) {
      double t = (i + 1.0) / (n + 1);
      double y = base - rise * 4 * t * (1 - t);
      coins_.push_back("[" + num(a + (b - a) * t) + ", " + num(y) + "]");
    }
  }

  // Spikes at the bottom of a pit from x_ that is w wide.
  void spikePit(double w) {
    spikes_.push_back("[" + num(x_) + ", " + num(x_ + w) + ", " + num(top_ + 90) + "]");
  }
  // The far side of a pit w wide: a star where the piece shows it, the ground on from there.
  void acrossPit(double w, Spot star) {
    spots_.push_back(star);
    x_ += w;
    stripFrom_ = x_;
  }

  void run(double len, bool coins) {
    if (coins && len >= 240) coinRow(x_ + 40, x_ + len - 40, top_ - kHeroHalf);
    if (len >= 200) walks_.push_back({x_ + len / 2, top_ - kHeroHalf});
    x_ += len;
  }

  void gap(const Piece& p) {
    double w = sized(p.size, 140, 250);
    closeStrip();
    spikePit(w);
    press(x_ - 60, w > 190 ? 45 : 30);
    coinArc(x_ - 20, x_ + w + 20, top_ - kHeroHalf, 150, 3);
    acrossPit(w, {x_ + w / 2, top_ - 230});
  }

  // A pit with a red apple in it: too deep for it to climb out, wide enough to jump over.
  // Its walls are ground of their own, so that the ground around it may float.
  void applePit(const Piece& p) {
    double w = sized(p.size, 200, 260), depth = 160, wall = 64;
    double bottom = top_ + depth + 64;
    closeStrip();
    auto deep = [&](double a, double b, double top) {
      ground_.push_back("{from: " + num(a) + ", to: " + num(b) + ", top: " + num(top) +
                        ", bottom: " + num(bottom) + "}");
    };
    deep(x_, x_ + wall, top_);
    deep(x_ + wall, x_ + w + wall, top_ + depth);
    deep(x_ + w + wall, x_ + w + 2 * wall, top_);
    apples_.push_back("{x: " + num(x_ + wall + w / 2) + ", y: " + num(top_ + depth) +
                      ", facing: left}");
    press(x_ - 20, 45);
    spots_.push_back({x_ + wall + w / 2, top_ - 230});
    x_ += w + 2 * wall;
    stripFrom_ = x_;
  }

  // --- Mechanisms.
  std::string nextId(const char* what) { return std::string(what) + std::to_string(++ids_); }

  // A sender (its entry in `list`, without its responder) opens a door at `doorX`; the
  // route presses `hold` steps at `pressX` (no press for a hold of 0).
  void openDoor(std::vector<std::string>& list, const std::string& sender, double doorX,
                double pressX, int hold, Spot star) {
    std::string id = nextId("door");
    list.push_back("{" + sender + ", responder: " + id + "}");
    doors_.push_back("{id: " + id + ", x: " + num(doorX) + ", top: " + num(top_) + "}");
    if (hold > 0) press(pressX, hold);
    spots_.push_back(star);
    x_ = doorX + 60;
  }

  // A lever on the way opens a door further on; a tap at the lever throws it.
  void door(const Piece&) {
    double sx = x_ + 80, dx = x_ + 780;
    openDoor(switches_, "x: " + num(sx) + ", y: " + num(top_), dx, sx - 30, 1,
             {dx + 140, top_ - kHeroHalf});
  }

  // A crank that holds a door open while the button is held; it shuts slowly after.
  void holdDoor(const Piece&) {
    double sx = x_ + 80, dx = x_ + 520;
    openDoor(holdSwitches_, "x: " + num(sx) + ", y: " + num(top_), dx, sx - 30, 80,
             {dx + 140, top_ - kHeroHalf});
  }

  // A plate on a step: landing on it holds the door ahead open.
  void plate(const Piece&) {
    double px = x_ + 160, dx = x_ + 700;
    openDoor(plates_, "x: " + num(px) + ", top: " + num(top_ - 50), dx, px - 140, 16,
             {px, top_ - 150});
  }

  // Two boards over spikes: the near one is a ghost until the lever before it is thrown.
  void bridge(const Piece&) {
    std::string id = nextId("bridge");
    double sx = x_ + 80;
    switches_.push_back("{x: " + num(sx) + ", y: " + num(top_) + ", responder: " + id + "}");
    press(sx - 30, 1);
    x_ = sx + 320;
    closeStrip();
    ghosts_.push_back("{id: " + id + ", x: " + num(x_ + 80) + ", y: " + num(top_ + 15) + "}");
    ghosts_.push_back("{x: " + num(x_ + 240) + ", y: " + num(top_ + 15) + ", solid: 1}");
    spikePit(320);
    acrossPit(320, {x_ + 160, top_ - kHeroHalf});
  }

  // A hammer slams on the way: holding the button under its raised head waits.
  void hammer(const Piece&) {
    double hx = x_ + 260;
    hammers_.push_back("{x: " + num(hx) + ", y: " + num(top_) + ", phase: " + num(uniform() * 3) +
                       "}");
    press(hx - 220, 60);
    spots_.push_back({hx + 150, top_ - kHeroHalf});
    x_ = hx + 120;
  }

  // Two fragile boards over spikes: they hold him only as long as it takes to cross.
  void fragile(const Piece&) {
    closeStrip();
    fragile_.push_back("{x: " + num(x_ + 80) + ", top: " + num(top_) + "}");
    fragile_.push_back("{x: " + num(x_ + 240) + ", top: " + num(top_) + "}");
    spikePit(320);
    acrossPit(320, {x_ + 160, top_ - kHeroHalf});
  }

  // A wall too high to pass: a portal before it leads behind it.
  void portal(const Piece&) {
    double in = x_ + 120, wall = x_ + 320, out = x_ + 520;
    walls_.push_back("{x: " + num(wall) + ", top: " + num(top_ - 520) + ", bottom: " + num(top_) +
                     "}");
    portals_.push_back("{x: " + num(in) + ", y: " + num(top_) + ", to: [" + num(out) + ", " +
                       num(top_) + "]}");
    spots_.push_back({out + 120, top_ - kHeroHalf});
    x_ = out + 80;
  }

  // A conveyor speeds him up for a gap wider than a jump.
  void conveyor(const Piece&) {
    closeStrip();
    conveyors_.push_back("{from: " + num(x_) + ", to: " + num(x_ + 576) + ", top: " + num(top_) +
                         ", speed: 250}");
    x_ += 576;
    double w = 400;
    spikePit(w);
    press(x_ - 56, 45);
    acrossPit(w, {x_ + w / 2, top_ - 170});
  }

  // A bumper throws him up a step too high to jump.
  void bumper(const Piece&) {
    double bx = x_ + 200;
    bumpers_.push_back("{x: " + num(bx) + ", y: " + num(top_) + "}");
    press(bx - 130, 20);
    x_ = bx + 200;
    closeStrip();
    top_ -= 300;
    spots_.push_back({bx + 100, top_});
  }

  // A pit with a hole under it: a fall through it is deadly.
  void hole(const Piece& p) {
    double w = sized(p.size, 160, 240);
    closeStrip();
    holes_.push_back("{x: " + num(x_ + w / 2) + ", y: " + num(top_ + 160) + ", w: " + num(w) +
                     ", h: 100}");
    press(x_ - 60, w > 190 ? 45 : 30);
    acrossPit(w, {x_ + w / 2, top_ - 230});
  }

  // A kick boot fires him over a gap far too wide to jump.
  void boot(const Piece&) {
    double bx = x_ + 100;
    boots_.push_back("{x: " + num(bx) + ", y: " + num(top_) + ", cycling: 0}");
    route_.push_back("{state: waitkickass, wait: 40}");
    x_ = bx + 100;
    closeStrip();
    spikePit(600);
    acrossPit(600, {bx + 500, top_ - 780});
  }

  // A platform shuttles in a long pit: wait at the edge, jump on, jump off.
  void stepStone(const Piece&) {
    walls_.push_back("{x: " + num(x_ - 32) + ", top: " + num(top_ - 40) + ", bottom: " + num(top_) +
                     "}");
    closeStrip();
    movers_.push_back("{x: " + num(x_ + 200) + ", y: " + num(top_ + 10) + ", dx: 200, speed: 100}");
    route_.push_back("{state: stop, wait: 10, hold: 45}");
    route_.push_back("{state: walk, wait: 3, hold: 45}");
    spikePit(600);
    acrossPit(600, {x_ + 300, top_ - 150});
  }

  // A rolling stone to push into a pit: it fills the pit and he walks over it. Pushed at his
  // walking pace the stone flies over a pit narrower than about 140 and leaves a gap he
  // falls into beside it in one wider than about 170.
  void stone(const Piece&) {
    double sx = x_ + 200, pit = x_ + 400, w = 150;
    stones_.push_back("{x: " + num(sx) + ", y: " + num(top_) + "}");
    floor_ = std::max(floor_, top_ + 164);
    x_ = pit;
    closeStrip();
    ground_.push_back("{from: " + num(pit) + ", to: " + num(pit + w) + ", top: " + num(top_ + 100) +
                      ", bottom: " + num(floor_) + "}");
    spots_.push_back({pit + w / 2, top_ - kHeroHalf});
    x_ = pit + w;
    stripFrom_ = x_;
  }

  void stepUp(const Piece& p) {
    double h = sized(p.size, 60, 150);
    closeStrip();
    press(x_ - 110, h > 100 ? 45 : 30);
    top_ -= h;
    spots_.push_back({x_ + 90, top_ - 60});
  }

  void stepDown(const Piece& p) {
    double h = sized(p.size, 60, 200);
    x_ += 60;
    closeStrip();
    top_ += h;
    floor_ = std::max(floor_, top_ + 64);
    coins_.push_back("{x: " + num(x_ + 40) + ", y: " + num(top_ - h / 2 - kHeroHalf) +
                     ", count: 2, dx: 0, dy: " + num(h / 2) + "}");
  }

  void ledge(const Piece& p) {
    double h = sized(p.size, 170, 220);
    closeStrip();
    press(x_ - 60, 45);
    route_.push_back("{state: hang, wait: 8}");
    top_ -= h;
    spots_.push_back({x_ + 100, top_ - 40});
  }

  void ladder(const Piece& p) {
    double h = sized(p.size, 200, 360);
    double lx = x_ + 80;
    // The lower floor ends at a wall past the ladder: the way on is up.
    x_ = lx + 220;
    closeStrip();
    walls_.push_back("{x: " + num(x_ - 32) + ", top: " + num(top_ - 100) +
                     ", bottom: " + num(top_) + "}");
    ladders_.push_back("[" + num(lx) + ", " + num(top_ - h) + ", " + num(top_) + "]");
    press(lx - 30, 1);
    spots_.push_back({lx, top_ - h / 2});
    top_ -= h;
    floor_ = top_ + 64;
    stripFrom_ = lx - 40;
    x_ = lx + 60;
  }

  void hurdle(const Piece& p) {
    double h = sized(p.size, 40, 110);
    walls_.push_back("{x: " + num(x_ + 32) + ", top: " + num(top_ - h) + ", bottom: " + num(top_) +
                     "}");
    press(x_ - 70, h < 70 ? 16 : 28);
    spots_.push_back({x_ + 32, top_ - h - 100});
    x_ += 64;
  }

  void spikePatch(const Piece& p) {
    double w = sized(p.size, 64, 192);
    spikes_.push_back("[" + num(x_) + ", " + num(x_ + w) + ", " + num(top_ - 28) + "]");
    press(x_ - 70, w > 128 ? 40 : 26);
    spots_.push_back({x_ + w / 2, top_ - 150});
    x_ += w;
  }

  void hops(const Piece& p) {
    int n = std::max(1, p.count ? p.count : 2);
    closeStrip();
    double pitFrom = x_;
    double g = sized(p.size, 130, 200);
    for (int i = 0; i <= n; ++i) {
      press(x_ - 55, g > 170 ? 40 : 30);
      if (i == n / 2) spots_.push_back({x_ + g / 2, top_ - 220});
      x_ += g;
      if (i == n) break;
      double w = 220;
      ground_.push_back("[" + num(x_) + ", " + num(x_ + w) + ", " + num(top_) + "]");
      coinRow(x_ + 20, x_ + w - 20, top_ - kHeroHalf);
      x_ += w;
    }
    spikes_.push_back("[" + num(pitFrom) + ", " + num(x_) + ", " + num(top_ + 90) + "]");
    stripFrom_ = x_;
  }

  // A switchback: a post turns the hero back, a ladder takes him up to a floor above, a
  // post there turns him forward again.
  void turnBack(const Piece&) {
    double ladderX = x_ + 160, postX = x_ + 560, up = 250;
    x_ = postX + 24;
    closeStrip();
    turns_.push_back("[" + num(postX) + ", " + num(top_ - 150) + ", " + num(top_) + "]");
    ladders_.push_back("[" + num(ladderX) + ", " + num(top_ - up) + ", " + num(top_) + "]");
    route_.push_back("{at: " + num(ladderX + 30) + ", facing: left, hold: 1}");
    spots_.push_back({postX - 80, top_ - kHeroHalf});
    double upper = top_ - up;
    double from = ladderX - 140;
    turns_.push_back("[" + num(from + 24) + ", " + num(upper - 150) + ", " + num(upper) + "]");
    top_ = upper;
    floor_ = top_ + 64;
    stripFrom_ = from;
    x_ = postX + 80;
  }

  void lay() {
    x_ = 0;
    stripFrom_ = 0;
    top_ = kStartTop;
    floor_ = kStartTop + 64;
    run(420, true);
    double spare = std::max(0.0, plan_.length - estimate());
    double between = plan_.pieces.empty() ? 0 : spare / (plan_.pieces.size() + 1);
    for (const Piece& p : plan_.pieces) {
      switch (p.kind) {
        case Piece::Run:
          run(sized(p.size, 300, 600), true);
          break;
        case Piece::Gap:
          gap(p);
          break;
        case Piece::StepUp:
          stepUp(p);
          break;
        case Piece::StepDown:
          stepDown(p);
          break;
        case Piece::Ledge:
          ledge(p);
          break;
        case Piece::Ladder:
          ladder(p);
          break;
        case Piece::Hurdle:
          hurdle(p);
          break;
        case Piece::Spikes:
          spikePatch(p);
          break;
        case Piece::Hops:
          hops(p);
          break;
        case Piece::TurnBack:
          turnBack(p);
          break;
        case Piece::ApplePit:
          applePit(p);
          break;
        case Piece::Door:
          door(p);
          break;
        case Piece::HoldDoor:
          holdDoor(p);
          break;
        case Piece::Plate:
          plate(p);
          break;
        case Piece::Bridge:
          bridge(p);
          break;
        case Piece::Hammer:
          hammer(p);
          break;
        case Piece::Fragile:
          fragile(p);
          break;
        case Piece::Portal:
          portal(p);
          break;
        case Piece::Conveyor:
          conveyor(p);
          break;
        case Piece::Bumper:
          bumper(p);
          break;
        case Piece::Hole:
          hole(p);
          break;
        case Piece::Boot:
          boot(p);
          break;
        case Piece::StepStone:
          stepStone(p);
          break;
        case Piece::Stone:
          stone(p);
          break;
      }
      run(std::max(260.0, between + (uniform() - 0.5) * 120), uniform() < 0.7);
    }
    run(300, false);
    goal_ = {x_, top_};
    x_ += 260;
    closeStrip();
  }

  // The length the pieces take by themselves, with the runs between them at their least.
  double estimate() const {
    double len = 420 + 560;
    for (const Piece& p : plan_.pieces) {
      switch (p.kind) {
        case Piece::Hops:
          len += (std::max(1, p.count ? p.count : 2) + 1) * 180 + 220 * std::max(1, p.count);
          break;
        case Piece::Ladder:
          len += 200;
          break;
        case Piece::TurnBack:
          len += 700;
          break;
        default:
          len += 180;
      }
      len += 260;
    }
    return len;
  }

  // Three stars from the spots the pieces offer, spread over the level; the walk fills in
  // where there are too few.
  std::vector<std::string> chooseStars() {
    std::vector<Spot> spots = spots_;
    // Too few pieces with a place for a star: the walk between them takes the rest, the
    // later runs first (the first one is the start).
    for (size_t i = walks_.size(); spots.size() < 3 && i > 1; --i) spots.push_back(walks_[i - 1]);
    while (spots.size() < 3)
      spots.push_back({goal_.first - 150.0 * spots.size(), goal_.second - kHeroHalf});
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.x < b.x; });
    std::vector<std::string> out;
    size_t n = spots.size();
    size_t picks[3] = {0, n / 2, n - 1};
    if (n == 3) picks[1] = 1;
    for (size_t i : picks) out.push_back("[" + num(spots[i].x) + ", " + num(spots[i].y) + "]");
    return out;
  }

  const LevelPlan& plan_;
  std::mt19937 rng_;
  double x_ = 0, stripFrom_ = 0, top_ = kStartTop, floor_ = kStartTop + 64;
  std::pair<double, double> goal_;
  std::vector<Spot> spots_, walks_;
  std::vector<std::string> ground_, spikes_, walls_, turns_, ladders_, apples_, coins_, route_;
  std::vector<std::string> switches_, holdSwitches_, plates_, doors_, ghosts_, movers_, hammers_,
      boots_, bumpers_, holes_, portals_, fragile_, conveyors_, stones_;
  int ids_ = 0;
};

Piece pieceOf(const std::string& word) {
  static const std::pair<const char*, Piece::Kind> names[] = {{"run", Piece::Run},
                                                              {"gap", Piece::Gap},
                                                              {"up", Piece::StepUp},
                                                              {"down", Piece::StepDown},
                                                              {"ledge", Piece::Ledge},
                                                              {"ladder", Piece::Ladder},
                                                              {"hurdle", Piece::Hurdle},
                                                              {"spikes", Piece::Spikes},
                                                              {"hops", Piece::Hops},
                                                              {"turnback", Piece::TurnBack},
                                                              {"applepit", Piece::ApplePit},
                                                              {"door", Piece::Door},
                                                              {"holddoor", Piece::HoldDoor},
                                                              {"plate", Piece::Plate},
                                                              {"bridge", Piece::Bridge},
                                                              {"hammer", Piece::Hammer},
                                                              {"fragile", Piece::Fragile},
                                                              {"portal", Piece::Portal},
                                                              {"conveyor", Piece::Conveyor},
                                                              {"bumper", Piece::Bumper},
                                                              {"hole", Piece::Hole},
                                                              {"boot", Piece::Boot},
                                                              {"stepstone", Piece::StepStone},
                                                              {"stone", Piece::Stone}};
  for (auto [name, kind] : names) {
    std::string n = name;
    if (word.rfind(n, 0) != 0) continue;
    Piece p;
    p.kind = kind;
    std::string rest = word.substr(n.size());
    if (!rest.empty()) {
      if (kind == Piece::Hops)
        p.count = std::stoi(rest);
      else if (rest[0] == '@')
        p.size = std::stod(rest.substr(1));
      else
        continue;
    }
    return p;
  }
  throw std::runtime_error("unknown piece '" + word + "'");
}

}  // namespace

std::string generateLevelText(const LevelPlan& plan) { return Layout(plan).text(); }

LevelPlan parsePlanLine(const std::string& line) {
  LevelPlan plan;
  size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 == std::string::npos ? 0 : bar1 + 1);
  if (bar1 == std::string::npos || bar2 == std::string::npos)
    throw std::runtime_error(
        "a plan line is '<E>-<L> <difficulty> <length> <seed> <title> | "
        "<teaches> | <pieces>'");
  std::istringstream head(line.substr(0, bar1));
  std::string name;
  head >> name >> plan.difficulty >> plan.length >> plan.seed;
  if (!head) throw std::runtime_error("a plan line starts '<E>-<L> <difficulty> <length> <seed>'");
  std::getline(head >> std::ws, plan.title);
  while (!plan.title.empty() && plan.title.back() == ' ') plan.title.pop_back();
  if (name == "cheat") {
    plan.level = 0;
  } else if (std::sscanf(name.c_str(), "%d-%d", &plan.episode, &plan.level) != 2) {
    throw std::runtime_error("'" + name + "' is no level name");
  }
  plan.teaches = line.substr(bar1 + 1, bar2 - bar1 - 1);
  plan.teaches.erase(0, plan.teaches.find_first_not_of(' '));
  while (!plan.teaches.empty() && plan.teaches.back() == ' ') plan.teaches.pop_back();
  std::istringstream pieces(line.substr(bar2 + 1));
  for (std::string w; pieces >> w;) plan.pieces.push_back(pieceOf(w));
  return plan;
}

}  // namespace quop::levels
