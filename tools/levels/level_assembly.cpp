#include "tools/levels/level_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/backdrop_catalogue.h"
#include "mechanics/fragile_board.h"
#include "mechanics/level_object.h"
#include "tools/levels/decor_animation.h"
#include "tools/levels/description_io.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/loose_objects.h"
#include "tools/levels/mechanism_objects.h"

namespace quop::levels {
namespace {

constexpr double kViewW = 1024, kViewH = 768;
// How far the follow camera may show below the lowest ground and above the highest thing.
constexpr double kBelow = 40, kAbove = 300;
// Tour stops are about this far apart along a long level.
constexpr double kTourLeg = 1400;

[[noreturn]] void fail(const LevelSource& src, int line, const std::string& what) {
  throw SourceError(src.file + ":" + std::to_string(line) + ": " + what);
}

// What the level spans: x from l to r, y from t (highest) to b (lowest).
struct Extent {
  double l = std::numeric_limits<double>::max(), r = -std::numeric_limits<double>::max();
  double t = std::numeric_limits<double>::max(), b = -std::numeric_limits<double>::max();
  void add(double x0, double y0, double x1, double y1) {
    l = std::min({l, x0, x1});
    r = std::max({r, x0, x1});
    t = std::min({t, y0, y1});
    b = std::max({b, y0, y1});
  }
  bool empty() const { return l > r; }
};

int facingOf(const LevelSource& src, const Entry& e, int fallback) {
  std::string f = e.text("facing");
  if (f.empty()) return fallback;
  if (f == "left") return -1;
  if (f == "right") return 1;
  fail(src, e.line, "facing is left or right, not '" + f + "'");
}

Vec2 pointOf(const Entry& e) { return {e.number("x"), e.number("y")}; }

void needSpan(const LevelSource& src, const Entry& e, double a, double b, const char* what) {
  if (!(b > a)) fail(src, e.line, e.kind + ": " + what + " must be larger than its start");
}

// What the objects of a level point at by name, joined once everything is made: the
// responders of senders and triggers, and the stars of star timers.
struct Links {
  std::map<std::string, UserComponent*> responders, stars;
  std::vector<std::pair<Node*, const Entry*>> senders, timers;
};

// A constant force and the demo impulse on a loose body.
void addPushes(Node& n, const Entry& e) {
  if (e.has("force")) {
    auto [fx, fy] = e.point("force");
    auto [px, py] = e.point("forceat");
    addConstantForce(n, {fx, fy}, {px, py});
  }
  if (e.flag("impulse")) addDemoImpulse(n);
}

// Loose bodies, the rope, the box maker and the triggers.
std::unique_ptr<Node> makeLoose(const LevelSource& src, const Entry& e, Extent& ext) {
  const std::string& k = e.kind;
  Vec2 at = pointOf(e);
  if (k == "box") return makeBox(at);
  if (k == "explosive") return makeExplosive(at, e.number("range", 500), e.number("power", 500));
  if (k == "boxmaker")
    return makeBoxMaker(at, e.number("angle", 0), e.number("every", 2), e.number("push", 100));
  if (k == "rope") {
    int segments = e.whole("segments", 3);
    if (!(e.number("length") > 0) || segments < 1 || segments > 12)
      fail(src, e.line, "rope: a length above 0 in 1 to 12 segments");
    ext.add(at.x, at.y, at.x, at.y + e.number("length"));
    return makeRope(at, e.number("length"), segments);
  }
  if (k == "hittrigger" || k == "cameratrigger") {
    double w = e.number("w"), h = e.number("h");
    if (!(w > 0) || !(h > 0)) fail(src, e.line, k + ": w and h must be above 0");
    return makeTrigger(at, w, h, k == "cameratrigger", e.whole("count", 0),
                       e.flag("repeat"));
  }
  return nullptr;
}

// The mechanisms: senders, responders, launchers, hazards and loose objects. Senders are
// connected to their responders by id once everything is made.
bool addMechanism(Node& root, const LevelSource& src, const Entry& e, Extent& ext, Links& links) {
  const std::string& k = e.kind;
  Vec2 at = pointOf(e);
  std::unique_ptr<Node> made = makeLoose(src, e, ext);
  if (made) {
    // Placed as made.
  } else if (k == "switch") {
    made = makeSwitch(at);
    if (e.flag("on")) {
      STATE.set(*userComponentOf(made->gameObject(), GAMEPLAY_SWITCH_TYPE)->extraData(), true);
      made->transform()->setRotation(3.14159265358979323846 / 6);
    }
  } else if (k == "holdswitch") {
    made = makeHoldSwitch(at);
  } else if (k == "pressureplate" || k == "pushplate") {
    at = {e.number("x"), e.number("top")};
    made = makePlate(at.x, at.y, k == "pressureplate");
  } else if (k == "door") {
    at = {e.number("x"), e.number("top")};
    made = makeDoor(at.x, at.y, e.number("height", 160), e.flag("open"));
    ext.add(at.x, at.y - e.number("height", 160), at.x, at.y);
  } else if (k == "ghost") {
    made = makeGhostPlatform(at, e.flag("solid"));
  } else if (k == "mover") {
    Vec2 offset{e.number("dx", 0), e.number("dy", 0)};
    made = makeMovingPlatform(at, offset, e.number("speed", 100), e.flag("trigger"),
                              e.number("phase", 0));
    ext.add(at.x + offset.x - 96, at.y + offset.y, at.x + offset.x + 96, at.y + offset.y);
  } else if (k == "flipboard") {
    made = makeAutoFlipBoard(at, e.number("angle", 0), e.number("speed", 36), e.flag("trigger"));
    ext.add(at.x - 96, at.y - 96, at.x + 96, at.y + 96);
  } else if (k == "hammer") {
    made = makeHammer({at.x, at.y - 25}, e.number("phase", 0), e.flag("trigger"));
  } else if (k == "boot") {
    made = makeBoot(at, facingOf(src, e, 1), e.flag("cycling", true));
  } else if (k == "bumper") {
    made = makeBumper(at);
  } else if (k == "hole") {
    made = makeHole(at, e.number("w"), e.number("h"));
  } else if (k == "portal") {
    auto [tx, ty] = e.point("to");
    Node* exit = root.addChild(makePortalOut({tx, ty}));
    made = makePortalIn(at, *exit);
    ext.add(tx, ty - 70, tx, ty);
  } else if (k == "stone") {
    made = makeRollingStone(at);
  } else if (k == "fragile") {
    at = {e.number("x"), e.number("top")};
    made = makeFragileBoard(at.x, at.y);
    if (e.has("time"))
      setFieldValue(*userComponentOf(made->gameObject(), GAMEPLAY_FRAGILEBOARD_TYPE)->extraData(),
                    fragile_board_fields::CRASH_TIME, e.number("time"));
  } else if (k == "conveyor") {
    double x0 = e.number("from"), x1 = e.number("to"), top = e.number("top");
    needSpan(src, e, x0, x1, "'to'");
    made = makeSpeedPlatform(x0, x1, top, e.number("speed", 150));
    at = {x0, top};
    ext.add(x0, top, x1, top);
  } else if (k == "dog") {
    made = makeDog(at, facingOf(src, e, -1));
  } else {
    return false;
  }
  Node* n = root.addChild(std::move(made));
  addPushes(*n, e);
  ext.add(at.x, at.y, at.x, at.y);
  std::string id = e.text("id");
  if (!id.empty()) {
    UserComponent* c = responderOf(*n);
    if (!c) fail(src, e.line, k + " cannot be a responder");
    if (!links.responders.emplace(id, c).second)
      fail(src, e.line, "a second object named '" + id + "'");
  }
  if (e.has("responder")) links.senders.push_back({n, &e});
  return true;
}

// Senders and triggers to their responders, timers to their stars.
void joinLinks(const LevelSource& src, const Links& links) {
  for (auto [node, e] : links.senders) {
    auto it = links.responders.find(e->text("responder"));
    if (it == links.responders.end())
      fail(src, e->line, e->kind + ": no object is named '" + e->text("responder") + "'");
    if (e->kind == "hittrigger" || e->kind == "cameratrigger")
      setTriggerResponder(*node, *it->second);
    else
      setResponder(*node, *it->second);
  }
  for (auto [node, e] : links.timers) {
    auto it = links.stars.find(e->text("star"));
    if (it == links.stars.end())
      fail(src, e->line, "startimer: no star is named '" + e->text("star") + "'");
    double seconds = e->number("time", 8);
    if (!(seconds > 0)) fail(src, e->line, "startimer: its time must be above 0");
    node->addChild(makeStarTimer(pointOf(*e), *it->second, seconds));
  }
}

// Adds the geometry and the objects; returns their extent (without the markers).
Extent addObjects(Node& root, const LevelSource& src) {
  Extent ext;
  Links links;
  for (const Entry& e : src.entries) {
    const std::string& k = e.kind;
    if (addMechanism(root, src, e, ext, links)) continue;
    if (k == "ground") {
      double x0 = e.number("from"), x1 = e.number("to"), top = e.number("top");
      double bottom = e.number("bottom", top + STRIP_HEIGHT);
      needSpan(src, e, x0, x1, "'to'");
      needSpan(src, e, top, bottom, "'bottom'");
      root.addChild(makeGround(x0, x1, top, bottom, src.episode == CHRISTMAS_EPISODE_INDEX));
      // Deep ground reaches out of view; the camera stops a little below its top.
      ext.add(x0, top, x1, std::min(bottom, top + STRIP_HEIGHT));
    } else if (k == "spikes") {
      double x0 = e.number("from"), x1 = e.number("to"), top = e.number("top");
      needSpan(src, e, x0, x1, "'to'");
      root.addChild(makeSpikes(x0, x1, top));
      ext.add(x0, top, x1, top + 32);
    } else if (k == "wall" || k == "turn" || k == "ladder") {
      double x = e.number("x"), top = e.number("top"), bottom = e.number("bottom");
      needSpan(src, e, top, bottom, "'bottom'");
      if (k == "wall")
        root.addChild(makeWall(x, top, bottom));
      else if (k == "turn" && e.flag("stick"))
        root.addChild(makeStickPost(x, top, bottom, e.flag("sign", true)));
      else if (k == "turn")
        root.addChild(makeTurn(x, top, bottom, e.flag("sign", true)));
      else
        root.addChild(makeLadder(x, top, bottom));
      ext.add(x - COLUMN_WIDTH / 2, top, x + COLUMN_WIDTH / 2, bottom);
    } else if (k == "spawn" || k == "goal") {
      Vec2 at = pointOf(e);
      root.addChild(k == "spawn" ? makeSpawnPoint(at, facingOf(src, e, 1))
                                 : makeGoal(at, facingOf(src, e, -1)));
      ext.add(at.x, at.y - 100, at.x, at.y);
    } else if (k == "coin") {
      int count = e.whole("count", 1);
      if (count < 1) fail(src, e.line, "coin: count must be 1 or more");
      Vec2 at = pointOf(e), d{e.number("dx", 40), e.number("dy", 0)};
      for (int i = 0; i < count; ++i) {
        Vec2 p = at + d * i;
        root.addChild(makeCoin(p));
        ext.add(p.x, p.y, p.x, p.y);
      }
    } else if (k == "star" || k == "bigcoin" || k == "key" || k == "chest") {
      Vec2 at = pointOf(e);
      if (k == "star") {
        Node* star = root.addChild(makeStar(at));
        std::string id = e.text("id");
        if (!id.empty() && !links.stars.emplace(id, starOf(*star)).second)
          fail(src, e.line, "a second star named '" + id + "'");
      } else if (k == "bigcoin")
        root.addChild(makeBigCoin(at));
      else if (k == "key")
        root.addChild(makeKey(at));
      else
        root.addChild(makeChest(at, e.whole("suit", 0)));
      ext.add(at.x, at.y, at.x, at.y);
    } else if (k == "apple") {
      Vec2 at = pointOf(e);
      root.addChild(makeRedApple(at, facingOf(src, e, -1)));
      ext.add(at.x, at.y - 80, at.x, at.y);
    } else if (k == "decor") {
      Node* d = root.addChild(makeDecoration(e.text("art"), pointOf(e),
                                             e.whole("z", -10),
                                             e.number("scale", 1), e.flag("flip")));
      if (e.has("angle"))
        d->transform()->setRotation(e.number("angle") * 3.14159265358979323846 / 180);
      animateDecoration(*d, e);
    } else if (k == "startimer") {
      // A timer stands where it is put; it is made once its star is.
      links.timers.push_back({&root, &e});
      Vec2 at = pointOf(e);
      ext.add(at.x, at.y, at.x, at.y);
    }
  }
  joinLinks(src, links);
  return ext;
}

// The top and bottom of what the camera may show: a little below the lowest ground, and at
// least a screen high.
std::pair<double, double> viewSpan(const Extent& ext) {
  double b = ext.b + kBelow;
  return {std::min(ext.t - kAbove, b - kViewH), b};
}

// Two areas at opposite corners of the level's extent: the follow camera shows the level
// and a little below its lowest ground.
void addCameraAreas(Node& root, const Extent& ext) {
  auto [t, b] = viewSpan(ext);
  root.addChild(makeCameraArea({ext.l, t}));
  root.addChild(makeCameraArea({ext.r, b}));
}

double clampTo(double v, double lo, double hi) {
  return lo > hi ? (lo + hi) / 2 : std::clamp(v, lo, hi);
}

// The tour starts at the spawn point, visits the level every few screens and ends at the
// goal, lingering a moment at both ends; then the loop flies back to the start.
void addTourAnchors(Node& root, const LevelSource& src, const Extent& ext) {
  Vec2 from = pointOf(*src.ofKind("spawn").front());
  Vec2 to = pointOf(*src.ofKind("goal").front());
  auto [t, b] = viewSpan(ext);
  auto view = [&, t = t, b = b](Vec2 p) {
    return Vec2{clampTo(p.x, ext.l + kViewW / 2, ext.r - kViewW / 2),
                clampTo(p.y - 120, t + kViewH / 2, b - kViewH / 2)};
  };
  int legs = std::max(1, static_cast<int>(std::ceil(std::abs(to.x - from.x) / kTourLeg)));
  for (int i = 0; i <= legs; ++i) {
    Vec2 p = from + (to - from) * (static_cast<double>(i) / legs);
    bool end = i == 0 || i == legs;
    root.addChild(makeCameraAnchor(view(p), i + 1, end ? 0.6 : 0));
  }
}

}  // namespace

int backdropOfEpisode(int episode) {
  static const std::pair<int, int> table[] = {
      {1, 2}, {2, 6}, {3, 4}, {4, 5}, {CHRISTMAS_EPISODE_INDEX, 7}};
  for (auto [e, b] : table)
    if (e == episode) return b;
  return 0;
}

std::unique_ptr<Node> assembleLevel(const LevelSource& src) {
  if (src.ofKind("spawn").empty()) throw SourceError(src.file + ": the level has no spawn point");
  if (src.ofKind("goal").empty()) throw SourceError(src.file + ": the level has no goal");
  size_t stars = src.ofKind("star").size();
  if (stars != 3)
    throw SourceError(src.file + ": a level has three stars, not " + std::to_string(stars));
  auto root = Node::create("level " + src.name());
  // The backdrop marks that the level has one; in play the episode's replaces it. The skip
  // level gets the episode's backdrop in play whatever it holds.
  if (int backdrop = backdropOfEpisode(src.episode)) replaceScroller(*root, backdrop);
  Extent ext = addObjects(*root, src);
  root->addChild(makeFallLine(ext.l - 2000, ext.r + 2000, ext.b + 900));
  std::vector<const Entry*> areas = src.ofKind("area");
  if (areas.empty()) {
    addCameraAreas(*root, ext);
  } else {
    for (const Entry* a : areas) root->addChild(makeCameraArea(pointOf(*a)));
  }
  std::vector<const Entry*> anchors = src.ofKind("anchor");
  if (anchors.empty()) {
    addTourAnchors(*root, src, ext);
  } else {
    int index = 1;
    for (const Entry* a : anchors)
      root->addChild(
          makeCameraAnchor(pointOf(*a), index++, a->number("idle", 0), a->number("zoom", 0)));
  }
  return root;
}

bool buildLevelFile(const LevelSource& src, const std::string& outDir) {
  std::unique_ptr<Node> root;
  try {
    root = assembleLevel(src);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "quop_levels: %s\n", e.what());
    return false;
  }
  return writeNodeFile(*root, outDir, src.fileName());
}

}  // namespace quop::levels
